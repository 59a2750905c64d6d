#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "ids/driver_types.hpp"

// One installed driver across the shared library and its host, whatever visibility the host builds
// with.
#pragma GCC visibility push(default)

namespace kv::ids {

/// The camera SDK, one operation to a call. A number in brackets is the call's export ordinal in
/// the SDK's Windows library. The eight `setup_` and `teardown_` calls are known by nothing else.
///
/// Operations report failure by their status and do not throw. They are called from several
/// threads at once, also on one handle while `is_WaitForNextImage` waits on it.
class driver {
public:
    virtual ~driver() = default;

    /// [247]
    virtual status camera_count(std::uint32_t* count) = 0;
    /// [335] Fills the entries of a list whose count is set.
    virtual status fill_camera_list(_UEYE_CAMERA_LIST* list) = 0;
    /// [237] Replaces the camera id in `*handle` by the handle of the opened camera.
    virtual status open(handle_type* handle, void* always_null) = 0;
    /// [239]
    virtual status close(handle_type handle) = 0;
    /// [23] The last failure on `handle`. The text stays the driver's. It must also work after a
    /// failed `open`, and after a wait that timed out.
    virtual status error_text(handle_type handle, std::int32_t* code, const char** text) = 0;

    /// [486] See `roi_command`.
    virtual status area_of_interest(handle_type handle, std::uint32_t command, void* record,
                                    std::uint32_t size) = 0;
    /// See `exposure_command`.
    virtual status is_Exposure(handle_type handle, std::uint32_t command, void* value,
                               std::uint32_t size) = 0;
    /// See `auto_parameter`.
    virtual status is_SetAutoParameter(handle_type handle, std::int32_t parameter, double* value,
                                       double* second_value) = 0;
    /// [83] See `trigger_mode`.
    virtual status set_trigger_mode(handle_type handle, std::int32_t mode) = 0;
    /// [504] See `io_command`.
    virtual status digital_io(handle_type handle, std::uint32_t command, void* record,
                              std::uint32_t size) = 0;

    /// Set-up calls, named by their ordinals. Nothing here depends on their effects.
    virtual status setup_17(handle_type handle, std::int32_t value) = 0;
    virtual status setup_215(handle_type handle, std::int32_t a, std::int32_t b, std::int32_t c,
                             std::int32_t d) = 0;
    virtual status setup_309(handle_type handle) = 0;
    virtual status setup_362(handle_type handle, std::int32_t value) = 0;
    virtual status setup_363(handle_type handle, std::int32_t value) = 0;
    virtual status setup_514(handle_type handle, std::uint32_t command, void* value,
                             std::uint32_t size) = 0;

    /// [395]
    virtual status set_up_queue(handle_type handle, std::int32_t mode) = 0;
    /// [69], then [429], undo the queue and the capture sequence.
    virtual status teardown_69(handle_type handle) = 0;
    virtual status teardown_429(handle_type handle) = 0;
    /// [91] Lets the camera capture into the caller's `memory`: 8-bit grey rows without padding.
    virtual status register_memory(handle_type handle, std::int32_t width, std::int32_t height,
                                   std::int32_t depth, char* memory, std::int32_t* memory_id) = 0;
    /// [68]
    virtual status add_to_sequence(handle_type handle, char* memory, std::int32_t memory_id) = 0;
    /// [38]
    virtual status release_memory(handle_type handle, char* memory, std::int32_t memory_id) = 0;

    /// [5] and [3] See `capture_mode`.
    virtual status start_capture(handle_type handle, std::int32_t mode) = 0;
    virtual status stop_capture(handle_type handle, std::int32_t mode) = 0;
    /// [221]
    virtual status frame_rate(handle_type handle, double* frames_per_second) = 0;

    /// Success gives a filled memory, which stays locked until `is_UnlockSeqBuf`. Any status other
    /// than that, `capture_status_event` and `wait_timed_out` is a failure.
    virtual status is_WaitForNextImage(handle_type handle, std::uint32_t timeout_ms, char** memory,
                                       std::int32_t* memory_id) = 0;
    virtual status is_GetImageInfo(handle_type handle, std::int32_t memory_id, _UEYEIMAGEINFO* info,
                                   std::int32_t size) = 0;
    virtual status is_UnlockSeqBuf(handle_type handle, std::int32_t memory_id, char* memory) = 0;
    /// See `status_command`.
    virtual status is_CaptureStatus(handle_type handle, std::uint32_t command, void* record,
                                    std::uint32_t size) = 0;
};

namespace detail {

struct driver_slot {
    std::mutex mutex;
    std::shared_ptr<driver> installed;

    /// Never destroyed: cameras may be closed, or still capture, while the process exits.
    static driver_slot& instance() {
        static driver_slot& slot = *new driver_slot;
        return slot;
    }
};

}  // namespace detail

/// Makes `cameras` the driver of the process, or removes the driver if it is null.
/// No camera may be open. Without a driver, no camera is attached.
inline void install_driver(std::shared_ptr<driver> cameras) {
    auto& slot = detail::driver_slot::instance();
    const std::scoped_lock lock(slot.mutex);
    slot.installed.swap(cameras);
}

/// The driver of the process, or null.
inline std::shared_ptr<driver> installed_driver() {
    auto& slot = detail::driver_slot::instance();
    const std::scoped_lock lock(slot.mutex);
    return slot.installed;
}

/// The driver of the process, for a call that cannot do without.
inline std::shared_ptr<driver> sdk() {
    if (auto cameras = installed_driver()) return cameras;
    throw std::runtime_error("No camera driver is installed.");
}

}  // namespace kv::ids

#pragma GCC visibility pop
