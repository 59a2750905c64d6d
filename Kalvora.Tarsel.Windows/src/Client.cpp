/*
 * Puts the host's calls onto a shared state object, either directly or as tasks and streams. Plain
 * operations and switches start at the call, while analysis requests and frame streams are bound
 * to a factory that works on subscription. Tasks and factories that use the cameras hold their own
 * reference to the state, so it can outlive the handle. Only the light switches pass through a
 * queue; other tasks may overtake one another.
 */
#include "Kalvora/Tarsel/Interop/Client.hpp"

#include <functional>
#include <utility>

#include <opencv2/core/utility.hpp>

#include "CalibrateFactory.hpp"
#include "ClientState.hpp"
#include "analysis_request.hpp"
#include "exposure.hpp"
#include "kv/rx/scheduling.hpp"
#include "raw_frames.hpp"

namespace Kalvora::Tarsel::Interop {
namespace {

using kv::ids::handle_type;

IObservable<Unit> start(const std::shared_ptr<ClientState>& client,
                        void (ClientState::*operation)()) {
    // The lambda holds a copy of `client`, which keeps the state alive until the operation has
    // returned, even if the handle is destroyed meanwhile.
    return kv::rx::start_task([=] { std::invoke(operation, client); });
}

// The switch takes its place in the queue here, on the caller's thread, so the order of the calls
// decides and not the order in which the pool runs the tasks. `turn.get()` carries it out if
// nobody has yet, and passes its error to the stream.
IObservable<Unit> start_switch(const std::shared_ptr<ClientState>& client,
                               void (ClientState::*operation)()) {
    // The task holds `client` because the switch needs it alive.
    return kv::rx::start_task([client, turn = client->queue_switch(operation)] { turn.get(); });
}

// Binds the factory by value, so the stream owns what a later subscription needs. The inner
// wrapper moves the work of subscribing to the pool, and the outer one the delivery of results.
template <typename Factory>
IObservable<Measurement> request(Factory factory) {
    const IObservable<Measurement> next(std::bind_front(&Factory::AnalyzeNext, std::move(factory)));
    return kv::rx::observe_on_pool(kv::rx::subscribe_on_pool(next));
}

}  // namespace

Client::Client() : state(std::make_shared<ClientState>()) {
    // Builds the statics of OpenCV's parallel loops. If the first analysis did, an exit would
    // destroy them before it waits for the analysis pool, because it undoes things in reverse.
    cv::getNumThreads();
}

Client::~Client() {
    // `Finalize` rather than `Dispose`, because a connect task that is still waiting holds the
    // state and would otherwise open the cameras after the handle is gone.
    state->Finalize();
}

void Client::Dispose() {
    state->Dispose();
}

bool Client::IsConnected() const {
    return state->IsConnected();
}

bool Client::IsCapturing() const {
    return state->IsCapturing();
}

double Client::ActualFramerate() const {
    return state->ActualFramerate();
}

void Client::SetExposureValue(double value) {
    // The handles are used under the state's lock, so a disconnect cannot close the cameras in the
    // middle of the call.
    state->with_handles(
        [=](handle_type master, handle_type slave) { set_exposure_value(master, slave, value); });
}

void Client::SetAutoExposureReference(int value) {
    state->with_handles([=](handle_type master, handle_type slave) {
        set_reference_auto_exposure(master, slave, value);
    });
}

int Client::GetAutoExposureReference() const {
    return state->with_handles(get_reference_auto_exposure);
}

IObservable<Unit> Client::ConnectAsync() {
    return start(state, &ClientState::Connect);
}

IObservable<Unit> Client::DisconnectAsync() {
    return start(state, &ClientState::Disconnect);
}

IObservable<Unit> Client::StartCaptureAsync() {
    return start(state, &ClientState::StartCapture);
}

IObservable<Unit> Client::StopCaptureAsync() {
    return start(state, &ClientState::StopCapture);
}

IObservable<Unit> Client::SetLasersAsync(bool on) {
    return start_switch(state, on ? &ClientState::EnableLasers : &ClientState::DisableLasers);
}

IObservable<Unit> Client::SetLedsAsync(bool on) {
    return start_switch(state, on ? &ClientState::EnableLeds : &ClientState::DisableLeds);
}

IObservable<Unit> Client::SetFansAsync(bool on) {
    return start(state, on ? &ClientState::EnableFans : &ClientState::DisableFans);
}

IObservable<Unit> Client::SetBinningAsync(bool on) {
    return start(state, on ? &ClientState::EnableBinning : &ClientState::DisableBinning);
}

IObservable<StereoCalibrationPtr> Client::CalibrateAsync(std::vector<Measurement> measurements) {
    // The task owns the measurements and touches no camera, so it works without a connection.
    return kv::rx::start_task(
        [factory = CalibrateFactory{std::move(measurements)}] { return factory.Calibrate(); });
}

IObservable<Measurement> Client::AnalyzeNextAsync(StereoCalibrationPtr calibration) {
    return request(AnalyzeNextSubscribeFactory{state, std::move(calibration)});
}

IObservable<Measurement> Client::AnalyzeNextCalibrationAsync() {
    return request(AnalyzeNextCalibrationSubscribeFactory{state});
}

IObservable<Measurement> Client::AnalyzeNextLaserAsync() {
    return request(AnalyzeNextLaserSubscribeFactory{state});
}

IObservable<IdsFrame> Client::WhenMasterFrameCaptured() {
    using Factory = WhenFrameCapturedSubscribeFactory;
    return IObservable<IdsFrame>(std::bind_front(&Factory::Master, Factory{state}));
}

IObservable<IdsFrame> Client::WhenSlaveFrameCaptured() {
    using Factory = WhenFrameCapturedSubscribeFactory;
    return IObservable<IdsFrame>(std::bind_front(&Factory::Slave, Factory{state}));
}

}  // namespace Kalvora::Tarsel::Interop
