#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include "camera_discovery.hpp"
#include "ids/master_slave_capture_controller.hpp"

namespace Kalvora::Tarsel::Interop {

/// A client's connection and its synchronous operations. Tasks and streams share it with the
/// `Client`, so they stay valid when the host destroys that.
///
/// There are two main locks, taken in this order:
/// - `transition` is held through a whole connect or disconnect, which joins the capture threads.
///   A capture thread therefore never takes it.
/// - `access` guards the three pointers and the calls made through them. It is never held while a
///   thread is joined or a handler runs, so a handler may take it.
class ClientState : public std::enable_shared_from_this<ClientState> {
public:
    using controller_type = kv::ids::master_slave_capture_controller;

    /// These two must not run on a capture thread. A failed `Connect` leaves no camera open.
    void Connect();
    void Disconnect();

    /// Disconnects from any thread: on a capture thread by leaving it to the pool.
    void Dispose();
    /// `Dispose` for good. A `Connect` that is still on its way fails.
    void Finalize();

    bool IsConnected() const { return isConnected; }

    /// False and 0 as soon as a disconnect has begun.
    bool IsCapturing() const;
    double ActualFramerate() const;

    void StartCapture();
    void StopCapture();

    void EnableLasers();
    /// Tries both lasers, and then throws the error of the first that failed.
    void DisableLasers();
    void EnableLeds();
    void DisableLeds();

    /// Puts one of the four switches above in line. Waiting for the result carries it out, after
    /// those before it. A disconnect waits too, so no light stays on because its task came late.
    std::shared_future<void> queue_switch(void (ClientState::*operation)());

    // This head has neither fans nor binning to switch.
    void EnableFans() {}
    void DisableFans() {}
    void EnableBinning() {}
    void DisableBinning() {}

    /// Calls `action` with the controller, under the lock. Throws if there is none.
    template <typename Action>
    auto with_controller(Action action) const {
        const std::scoped_lock lock(access);
        require_connection(controller != nullptr);
        return std::invoke(action, controller.get());
    }

    /// Calls `action` with the master's and the slave's handle, under the lock. Throws if the
    /// cameras are closed, which in a disconnect is only after the last handler has returned.
    template <typename Action>
    auto with_handles(Action action) const {
        const std::scoped_lock lock(access);
        require_connection(isConnected);
        return action(master_camera->handle(), slave_camera->handle());
    }

private:
    static void require_connection(bool connected);

    // With `transition` held.
    void open_cameras();
    void close_cameras();
    void finish_switches();

    std::mutex transition;
    mutable std::mutex access;
    camera_ptr master_camera;
    camera_ptr slave_camera;
    std::unique_ptr<controller_type> controller;
    std::atomic<bool> isConnected = false;
    std::atomic<bool> disposal_pending = false;  ///< a capture thread has asked for a disconnect
    std::atomic<bool> finalized = false;

    std::mutex queueing;  ///< guards `last_switch`, and is held for nothing else
    std::shared_future<void> last_switch;
};

}  // namespace Kalvora::Tarsel::Interop
