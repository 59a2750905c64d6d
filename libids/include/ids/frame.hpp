#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <ratio>

#include <boost/gil/image_view_factory.hpp>
#include <boost/gil/typedefs.hpp>

#include "ids/driver_types.hpp"

namespace kv::ids {

/// 100 ns, whatever the system clock's own tick is.
using ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using time_stamp = std::chrono::time_point<std::chrono::system_clock, ticks>;

namespace detail {

/// The camera reports local time. A date that cannot be converted, that lies before the epoch as
/// that of an unset clock does, or that lies beyond the last `time_stamp`, gives the epoch.
inline time_stamp capture_time(const _UEYEIMAGEINFO& info) {
    std::tm local{};
    local.tm_year = info.year - 1900;
    local.tm_mon = info.month - 1;
    local.tm_mday = info.day;
    local.tm_hour = info.hour;
    local.tm_min = info.minute;
    local.tm_sec = info.second;
    local.tm_isdst = -1;

    // mktime rewrites the C library's time zone under a lock that race detectors cannot see.
    static std::mutex time_zone;
    const std::scoped_lock lock(time_zone);
    const std::chrono::seconds whole(std::mktime(&local));
    const auto since_epoch = whole + std::chrono::milliseconds(info.millisecond);
    constexpr auto latest = std::chrono::floor<std::chrono::milliseconds>(ticks::max());
    if (whole.count() < 0 || since_epoch > latest) return {};
    return time_stamp(since_epoch);
}

}  // namespace detail

/// Grey pixels whose rows follow each other without a gap.
inline boost::gil::gray8c_view_t view_of(const void* pixels, std::int32_t width,
                                         std::int32_t height) {
    return boost::gil::interleaved_view(
        width, height, static_cast<const boost::gil::gray8_pixel_t*>(pixels), width);
}

/// One captured image, as the camera is mounted. Copying it copies no pixels: they are the camera's
/// image memory, and valid only while the frame is being published.
struct frame {
    frame(const char* pixels, const _UEYEIMAGEINFO& info)
        : image(view_of(pixels, info.width, info.height)), timestamp(detail::capture_time(info)) {}

    boost::gil::gray8c_view_t image;
    time_stamp timestamp;              ///< to the millisecond
    std::int32_t sensor_width = 2056;  ///< the nominal size, whatever the size of `image`
    std::int32_t sensor_height = 1542;
};

}  // namespace kv::ids
