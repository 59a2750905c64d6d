#pragma once

#include <memory>
#include <vector>

#include "Kalvora/Tarsel/Interop/Calibration.hpp"
#include "Kalvora/Tarsel/Interop/Records.hpp"
#include "kv/rx/observable.hpp"
#include "kv/unit.hpp"

namespace Kalvora::Tarsel::Interop {

using kv::Unit;

template <typename T>
using IObservable = kv::rx::observable<T>;

class ClientState;

/// The host's handle on the measuring head, whose cameras come from `kv::ids::install_driver`.
///
/// Members may be called from any threads at once, and from handlers (but see `DisconnectAsync`).
/// Those that need a camera throw an `std::runtime_error` while the client is not connected, or end
/// their stream with it. Streams and requests may outlive the client.
class Client {
public:
    Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    /// Disconnects as `Dispose` does.
    ~Client();

    /// Disconnects, and waits for the frame handlers to return and complete. Called from a frame
    /// handler, it returns at once and the disconnect follows. The client can be connected again.
    void Dispose();

    bool IsConnected() const;
    bool IsCapturing() const;
    /// The slave's frames per second.
    double ActualFramerate() const;

    /// The exposure of both cameras, in their own units. A camera that refuses is not reported.
    void SetExposureValue(double value);
    void SetAutoExposureReference(int value);
    /// The slave's; if that cannot be read, the master's, or else 0.
    int GetAutoExposureReference() const;

    // Operations. Each starts on a pool thread when it is called, whether or not anybody
    // subscribes, and gives one value and the completion, or an error. To order two, wait for the
    // first. Only the switches of lasers and LEDs keep their order, and precede a later disconnect.

    /// Opens the cameras with ids 3 (master) and 1 (slave), and switches all lights off. It
    /// succeeds even if that fails: only `SetLasersAsync(false)` tells whether the lasers are off.
    IObservable<Unit> ConnectAsync();
    /// Leaves the lasers and LEDs as they are, as every disconnect does. It waits for the frame
    /// handlers, so a frame handler that waits for it never returns: call `Dispose` there.
    IObservable<Unit> DisconnectAsync();
    IObservable<Unit> StartCaptureAsync();
    IObservable<Unit> StopCaptureAsync();

    /// Ends with the camera's error if a laser could not be switched off. A failure to switch one
    /// on is not reported, and neither is any failure of the LEDs.
    IObservable<Unit> SetLasersAsync(bool on);
    IObservable<Unit> SetLedsAsync(bool on);

    /// These two have no effect on this head.
    IObservable<Unit> SetFansAsync(bool on);
    IObservable<Unit> SetBinningAsync(bool on);

    /// Calibrates from results of `AnalyzeNextCalibrationAsync`. Each must show the grid.
    IObservable<StereoCalibrationPtr> CalibrateAsync(std::vector<Measurement> measurements);

    // Requests. Each subscription waits 100 ms and then takes the next frame pair. On a pool thread
    // it gives one value and the completion; or the completion alone, if no pair came within a
    // second; or an error. Two pairs are analysed at a time, and the others wait their turn.

    /// Gives a `TargetInfo` for each reference that both cameras see, but none at all unless they
    /// also see a target. Ends with an error if the calibration is incomplete or unusable.
    IObservable<Measurement> AnalyzeNextAsync(StereoCalibrationPtr calibration);
    /// Gives one `TargetInfo` if both cameras see the calibration grid, and otherwise none.
    IObservable<Measurement> AnalyzeNextCalibrationAsync();
    /// Gives the images without analysis, and eight `TargetInfo` whose collections are null.
    IObservable<Measurement> AnalyzeNextLaserAsync();

    // Every frame of one camera. Handlers run on that camera's capture thread and hold it up. The
    // stream completes at the disconnect, or ends with the camera's error. After that, only a
    // disconnect and a new connect bring the camera back.

    /// A handler that is slower than the frame period makes the master's frames stale, and requests
    /// pair them with fresh ones of the slave. If the part has just moved, the result is then
    /// **wrong**: by 8 to 10 mm in a trial with a handler of 60 ms.
    IObservable<IdsFrame> WhenMasterFrameCaptured();
    IObservable<IdsFrame> WhenSlaveFrameCaptured();

private:
    std::shared_ptr<ClientState> state;
};

}  // namespace Kalvora::Tarsel::Interop
