#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "ids/camera.hpp"
#include "ids/capture_buffer.hpp"
#include "ids/capture_loop.hpp"
#include "ids/frame.hpp"
#include "kv/rx/subject.hpp"

namespace kv::ids {

/// Runs one camera: owns its image memories and the thread that publishes its frames. The thread
/// runs from construction to destruction, whether or not the camera captures.
class capture_controller {
public:
    /// The camera must outlive the controller.
    explicit capture_controller(const camera& source) : buffer(source, /*count=*/10) {
        thread = std::thread(&capture_controller::when_frame_captured_loop, this, source.handle(),
                             /*timeout_ms=*/1000, subject.get_observer());
    }

    /// Waits for the thread's current turn, so it must not run on that thread (see
    /// `on_capture_thread`). Does not stop the capture.
    ~capture_controller() {
        running = false;
        if (thread.joinable()) thread.join();
    }

    /// Whether the caller is the capture thread of any controller, as it is in a frame handler.
    static bool on_capture_thread() { return is_capture_thread; }

    /// The frames from now on. Handlers run on the capture thread and hold it up; a frame's pixels
    /// are valid until its handler returns. Completes at destruction, or fails with the camera.
    rx::observable<frame> when_frame_captured() const { return subject.get_observable(); }

    void start_capture() {
        check(buffer.handle(), sdk()->start_capture(buffer.handle(), capture_mode::start));
    }

    void stop_capture() {
        check(buffer.handle(), sdk()->stop_capture(buffer.handle(), capture_mode::stop));
    }

    /// Frames per second.
    double actual_framerate() const {
        double rate = 0;
        check(buffer.handle(), sdk()->frame_rate(buffer.handle(), &rate));
        return rate;
    }

private:
    void when_frame_captured_loop(handle_type handle, std::uint32_t timeout_ms,
                                  const rx::observer<frame>& observer) const {
        is_capture_thread = true;
        const detail::capture_loop loop{handle, timeout_ms, observer};
        while (running) {
            if (!loop.turn()) return;
        }
        loop.complete();
    }

    static inline thread_local bool is_capture_thread = false;

    std::atomic<bool> running = true;
    std::thread thread;
    rx::subject<frame> subject;
    capture_buffer buffer;
};

}  // namespace kv::ids
