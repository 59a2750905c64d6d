/// Checked camera calls. Each goes straight to the camera, and throws the camera's own error text
/// as an `std::runtime_error` if it fails.
#pragma once

#include <cassert>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include "ids/driver.hpp"
#include "kv/rectangle.hpp"

namespace kv::ids {

using roi_rectangle = immutable_rectangle<int, 2>;

/// The text of the last failure on `handle`.
inline std::string last_error_text(handle_type handle) {
    std::int32_t code = 0;
    const char* text = nullptr;
    const status result = sdk()->error_text(handle, &code, &text);
    assert(result == 0);
    return result == IS_SUCCESS && text ? text : "The camera's error text could not be read.";
}

inline void check(handle_type handle, status result) {
    if (result != IS_SUCCESS) throw std::runtime_error(last_error_text(handle));
}

inline roi_rectangle get_roi(handle_type handle, std::uint32_t command) {
    roi_record area{};
    check(handle, sdk()->area_of_interest(handle, command, &area, sizeof area));
    return {area.x, area.y, area.width, area.height};
}

inline roi_rectangle get_roi(handle_type handle, std::uint32_t position_command,
                             std::uint32_t size_command) {
    int_pair position{}, size{};
    check(handle, sdk()->area_of_interest(handle, position_command, &position, sizeof position));
    check(handle, sdk()->area_of_interest(handle, size_command, &size, sizeof size));
    return {position.first, position.second, size.first, size.second};
}

inline void set_roi(handle_type handle, std::uint32_t command, const roi_rectangle& rectangle) {
    roi_record area{rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height()};
    check(handle, sdk()->area_of_interest(handle, command, &area, sizeof area));
}

inline double get_exposure(handle_type handle, std::uint32_t command) {
    double value = 0;
    check(handle, sdk()->is_Exposure(handle, command, &value, sizeof value));
    return value;
}

inline void set_exposure(handle_type handle, std::uint32_t command, double value) {
    check(handle, sdk()->is_Exposure(handle, command, &value, sizeof value));
}

/// Sets a digital output. The head's lights are on at state 0 and off at state 1.
inline void set_gpio(handle_type handle, std::uint32_t output, std::uint32_t state) {
    output_record record{.output = output, .state = state};
    check(handle, sdk()->digital_io(handle, io_command::set_output, &record, sizeof record));
}

/// A camera's area of interest. Valid while the camera is open.
struct roi_info {
    handle_type camera_handle;

    roi_rectangle get() const {
        return get_roi(camera_handle, roi_command::get_position, roi_command::get_size);
    }
};

enum class camera_trigger_source : std::int32_t { master = 0, slave = 1 };

/// A camera's trigger. Valid while the camera is open.
struct trigger_info {
    handle_type camera_handle;

    void set_source(camera_trigger_source source) const {
        const std::int32_t mode = to_trigger_mode(source);
        check(camera_handle, sdk()->set_trigger_mode(camera_handle, mode));
    }

    /// @throws std::exception for a value that is no source.
    static std::int32_t to_trigger_mode(camera_trigger_source source) {
        if (source == camera_trigger_source::master) return trigger_mode::master;
        if (source == camera_trigger_source::slave) return trigger_mode::slave;
        throw std::exception();
    }
};

}  // namespace kv::ids
