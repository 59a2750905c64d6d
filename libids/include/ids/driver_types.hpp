/// The numbers and records that cross the driver interface. They are the camera SDK's own, so a
/// binding passes them on unchanged. Bytes that this library never reads are left unnamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kv::ids {

using handle_type = std::uint32_t;
using status = std::int32_t;

inline constexpr status IS_SUCCESS = 0;
inline constexpr status general_failure = -1;
inline constexpr status capture_status_event = 3;
inline constexpr status wait_timed_out = 122;

namespace roi_command {
inline constexpr std::uint32_t get_position = 9;  ///< `int_pair`: x, y
inline constexpr std::uint32_t get_size = 16;     ///< `int_pair`: width, height
}  // namespace roi_command

namespace exposure_command {
inline constexpr std::uint32_t set = 12;  ///< double
}  // namespace exposure_command

namespace auto_parameter {
inline constexpr std::int32_t set_reference = 0x8000;
/// Our own number. A binding must turn it into the SDK's parameter for this reading.
inline constexpr std::int32_t get_reference = -0x8000;
inline constexpr std::int32_t setup_8802 = 0x8802;
}  // namespace auto_parameter

namespace trigger_mode {
inline constexpr std::int32_t master = 0x1008;
inline constexpr std::int32_t slave = 0x1001;
}  // namespace trigger_mode

namespace io_command {
inline constexpr std::uint32_t set_output = 30;  ///< `output_record`
inline constexpr std::uint32_t setup_12 = 0x12;  ///< `int_pair`
inline constexpr std::uint32_t setup_14 = 0x14;  ///< int32
inline constexpr std::uint32_t setup_23 = 0x23;  ///< int32
}  // namespace io_command

namespace status_command {
inline constexpr std::uint32_t reset = 1;  ///< no record
inline constexpr std::uint32_t get = 2;    ///< `capture_status_record`
}  // namespace status_command

/// The one mode each with which capture is started and stopped.
namespace capture_mode {
inline constexpr std::int32_t start = 0;
inline constexpr std::int32_t stop = 0x4000;
}  // namespace capture_mode

/// Why an image was lost: the indices of `capture_status_record::counters`.
namespace loss_cause {
inline constexpr int no_destination_memory = 162;
inline constexpr int conversion_failed = 163;
inline constexpr int image_locked = 165;
inline constexpr int out_of_buffers = 178;
inline constexpr int device_not_ready = 180;
inline constexpr int usb_transfer_failed = 199;
inline constexpr int device_timeout = 214;
inline constexpr int ethernet_buffer_overrun = 228;
inline constexpr int ethernet_missed_images = 229;
}  // namespace loss_cause

struct _UEYE_CAMERA_INFO {
    std::uint32_t camera_id;
    std::byte unread[108];
};
static_assert(sizeof(_UEYE_CAMERA_INFO) == 112);

/// The head of a block that has room for `count` entries, and for one at least.
struct _UEYE_CAMERA_LIST {
    std::uint32_t count;
    _UEYE_CAMERA_INFO first_entry;

    std::span<_UEYE_CAMERA_INFO> entries() { return {&first_entry, count}; }
};
static_assert(sizeof(_UEYE_CAMERA_LIST) == 116 && offsetof(_UEYE_CAMERA_LIST, first_entry) == 4);

struct alignas(8) _UEYEIMAGEINFO {
    std::byte unread_head[16];
    std::uint16_t year, month, day, hour, minute, second, millisecond;  ///< local time
    std::byte unread_middle[38];
    std::int32_t height, width;
    std::byte unread_tail[12];
};
static_assert(sizeof(_UEYEIMAGEINFO) == 88 && offsetof(_UEYEIMAGEINFO, year) == 16 &&
              offsetof(_UEYEIMAGEINFO, millisecond) == 28 &&
              offsetof(_UEYEIMAGEINFO, height) == 68 && offsetof(_UEYEIMAGEINFO, width) == 72);

struct int_pair {
    std::int32_t first, second;
};
static_assert(sizeof(int_pair) == 8);

struct roi_record {
    std::int32_t x, y, width, height;
};
static_assert(sizeof(roi_record) == 16);

struct output_record {
    std::uint32_t output = 0;
    std::uint32_t always_0 = 0;
    std::uint32_t always_2 = 2;
    std::uint32_t state = 0;
    std::byte zeros[48] = {};
};
static_assert(sizeof(output_record) == 64 && offsetof(output_record, always_2) == 8 &&
              offsetof(output_record, state) == 12);

struct capture_status_record {
    std::uint32_t total;
    std::byte unread[60];
    std::uint32_t counters[256];
};
static_assert(sizeof(capture_status_record) == 1088 &&
              offsetof(capture_status_record, counters) == 64);

}  // namespace kv::ids
