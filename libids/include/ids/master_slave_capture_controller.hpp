#pragma once

#include <atomic>
#include <cstdint>

#include "ids/camera.hpp"
#include "ids/capture_controller.hpp"

namespace kv::ids {

/// Runs the head's two cameras as a pair in which the master triggers the slave. Both cameras must
/// outlive it. Starts and stops must not overlap; the other members may be called at any time.
class master_slave_capture_controller {
public:
    master_slave_capture_controller(const camera& master_camera, const camera& slave_camera)
        : master(master_camera), slave(slave_camera) {
        master_camera.trigger().set_source(camera_trigger_source::master);
        slave_camera.trigger().set_source(camera_trigger_source::slave);
        set_up_io(master_camera.handle(), slave_camera.handle());
    }

    /// The slave starts first, so that it misses no trigger.
    void start_capture() {
        slave.start_capture();
        master.start_capture();
        capturing = true;
    }

    void stop_capture() {
        slave.stop_capture();
        master.stop_capture();
        capturing = false;
    }

    /// Whether the last start or stop that succeeded was a start.
    bool is_capturing() const { return capturing; }

    /// The slave's frames per second.
    double actual_framerate() const { return slave.actual_framerate(); }

    rx::observable<frame> when_master_frame_captured() const {
        return master.when_frame_captured();
    }
    rx::observable<frame> when_slave_frame_captured() const { return slave.when_frame_captured(); }

private:
    /// A camera that refuses any of this is used all the same.
    static void set_up_io(handle_type master_handle, handle_type slave_handle) {
        const auto both = {master_handle, slave_handle};
        const auto send = [&](std::uint32_t command, auto record) {
            for (const handle_type handle : both) {
                auto copy = record;
                sdk()->digital_io(handle, command, &copy, sizeof copy);
            }
        };
        send(io_command::setup_14, std::int32_t{1});
        send(io_command::setup_23, std::int32_t{0});
        for (const handle_type handle : both) sdk()->setup_362(handle, 0);
        send(io_command::setup_12, int_pair{0, 1000});
    }

    std::atomic<bool> capturing = false;
    capture_controller master;
    capture_controller slave;
};

}  // namespace kv::ids
