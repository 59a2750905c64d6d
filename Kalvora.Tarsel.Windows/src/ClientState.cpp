/*
 * Opens, closes and switches the camera pair. Connects and disconnects run one at a time under
 * `transition`, while `access` is taken only briefly to swap or use the pointers. Closing goes in
 * stages: the controller leaves first, then the queued light switches finish, and only then are
 * the cameras released, because handlers and switches still need the handles. A disposal asked for
 * on a capture thread is left to a pool task, or to a connect that gets there first.
 */
#include "ClientState.hpp"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>

#include "kv/task_pool.hpp"

namespace Kalvora::Tarsel::Interop {
namespace {

using kv::ids::handle_type;
using kv::ids::set_gpio;

// How the lights are wired to the cameras' outputs.
constexpr std::uint32_t master_laser = 1;
constexpr std::uint32_t master_leds = 2;
// Output 2 is the laser on the slave but the LEDs on the master, so a number means nothing without
// its handle.
constexpr std::uint32_t slave_laser = 2;
// The levels are inverted: writing 0 lights an output's lamp and writing 1 puts it out.
constexpr std::uint32_t on = 0;
constexpr std::uint32_t off = 1;

/// Runs `action`, and returns the error that a camera reported, or null.
template <typename Action>
std::exception_ptr attempt(Action action) {
    try {
        action();
        return nullptr;
    } catch (const std::exception&) {
        return std::current_exception();
    }
}

}  // namespace

void ClientState::Connect() {
    const std::scoped_lock lock(transition);
    if (finalized) throw std::runtime_error("The client has been destroyed.");
    // A disposal still pending must be done first, or `isConnected` would end this call early and
    // the pool task would then close the cameras. Clearing the flag leaves that task nothing to
    // do.
    if (disposal_pending.exchange(false)) close_cameras();
    if (isConnected) return;

    open_cameras();
    DisableFans();
    // `DisableLasers` rethrows a camera's error, which must not fail the connect.
    attempt([this] { DisableLasers(); });
    DisableLeds();
}

void ClientState::Disconnect() {
    const std::scoped_lock lock(transition);
    close_cameras();
}

void ClientState::Dispose() {
    // Closing joins the capture threads, and a thread cannot join itself.
    if (!kv::ids::capture_controller::on_capture_thread()) return Disconnect();

    // Whoever takes the lock first does the work, so a later `Connect` is not undone by this task.
    disposal_pending = true;
    kv::task_pool::shared().run([self = shared_from_this()] {
        const std::scoped_lock lock(self->transition);
        if (self->disposal_pending.exchange(false)) self->close_cameras();
    });
}

void ClientState::Finalize() {
    // Set before the disposal: a connect that gets the lock later sees the flag and throws, and
    // one that already holds it is closed again afterwards.
    finalized = true;
    Dispose();
}

void ClientState::open_cameras() {
    std::vector<camera_ptr> cameras = get_cameras_native();
    if (cameras.size() != 2) throw std::runtime_error("Failed to connect to cameras.");
    // Built before any member changes, so if this throws, the local vector still owns the cameras
    // and the state stays disconnected.
    auto pair = std::make_unique<controller_type>(*cameras[0], *cameras[1]);

    const std::scoped_lock lock(access);
    master_camera = std::move(cameras[0]);
    slave_camera = std::move(cameras[1]);
    controller = std::move(pair);
    isConnected = true;
}

void ClientState::close_cameras() {
    std::unique_lock lock(access);
    // Taken out under the lock but destroyed without it, since a handler that is being waited for
    // may itself need `access`. Such a handler finds no controller, yet can still use the handles.
    std::unique_ptr<controller_type> leaving = std::move(controller);
    lock.unlock();
    leaving.reset();
    finish_switches();

    lock.lock();
    master_camera.reset();
    slave_camera.reset();
    isConnected = false;
}

void ClientState::finish_switches() {
    std::unique_lock lock(queueing);
    const std::shared_future<void> last = last_switch;
    lock.unlock();
    // Waiting for the last switch is enough, as each one waits for its predecessor. `wait` runs a
    // switch that has not started, and leaves its error to whoever calls `get`.
    if (last.valid()) last.wait();
}

void ClientState::require_connection(bool connected) {
    if (!connected) throw std::runtime_error("The client is not connected.");
}

bool ClientState::IsCapturing() const {
    const std::scoped_lock lock(access);
    return controller && controller->is_capturing();
}

double ClientState::ActualFramerate() const {
    const std::scoped_lock lock(access);
    require_connection(isConnected);
    // During a disconnect the controller is gone while `isConnected` is still true, which gives 0
    // instead of an error.
    return controller ? controller->actual_framerate() : 0;
}

void ClientState::StartCapture() {
    with_controller(&controller_type::start_capture);
}

void ClientState::StopCapture() {
    with_controller(&controller_type::stop_capture);
}

void ClientState::EnableLasers() {
    with_handles([](handle_type master, handle_type slave) {
        attempt([=] {
            set_gpio(master, master_laser, on);
            set_gpio(slave, slave_laser, on);
        });
    });
}

void ClientState::DisableLasers() {
    with_handles([](handle_type master, handle_type slave) {
        // Each laser has its own attempt, so a failure on the master does not keep the slave's
        // from being switched off. If both fail, the master's error is thrown.
        const std::exception_ptr errors[] = {attempt([=] { set_gpio(master, master_laser, off); }),
                                             attempt([=] { set_gpio(slave, slave_laser, off); })};
        for (const std::exception_ptr& error : errors) {
            if (error) std::rethrow_exception(error);
        }
    });
}

void ClientState::EnableLeds() {
    with_handles([](handle_type master, handle_type) {
        attempt([=] { set_gpio(master, master_leds, on); });
    });
}

void ClientState::DisableLeds() {
    with_handles([](handle_type master, handle_type) {
        attempt([=] { set_gpio(master, master_leds, off); });
    });
}

std::shared_future<void> ClientState::queue_switch(void (ClientState::*operation)()) {
    const std::scoped_lock lock(queueing);
    auto in_turn = [this, operation, before = last_switch]() mutable {
        // Lets go of `before`, or the last switch would keep all earlier ones alive.
        if (before.valid()) std::exchange(before, {}).wait();
        std::invoke(operation, this);
    };
    // Deferred, so it has no thread of its own and runs once, in the first thread that waits. If A
    // and B are queued and B's task comes first, that task runs A and then B.
    last_switch = std::async(std::launch::deferred, std::move(in_turn));
    return last_switch;
}

}  // namespace Kalvora::Tarsel::Interop
