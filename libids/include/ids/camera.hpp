#pragma once

#include <cassert>
#include <cstdint>

#include "ids/driver.hpp"
#include "ids/helpers.hpp"

namespace kv::ids {

/// A camera that is open for as long as this object lives.
class camera {
public:
    /// @throws std::runtime_error with the camera's error text if it does not open.
    explicit camera(const _UEYE_CAMERA_INFO& entry)
        : camera_handle(entry.camera_id), camera_id(entry.camera_id) {
        const status result = sdk()->open(&camera_handle, nullptr);
        check(camera_handle, result);
    }

    camera(const camera&) = delete;
    camera& operator=(const camera&) = delete;

    ~camera() {
        [[maybe_unused]] const status result = sdk()->close(camera_handle);
        assert(result == IS_SUCCESS);
    }

    handle_type handle() const { return camera_handle; }
    std::uint32_t id() const { return camera_id; }
    trigger_info trigger() const { return {camera_handle}; }
    roi_info roi() const { return {camera_handle}; }

private:
    handle_type camera_handle;
    std::uint32_t camera_id;
};

}  // namespace kv::ids
