/*
 * Turns frames, time stamps and errors into what the host or the analysis takes. Images for the
 * host either view the frame's memory or own a compact copy, and the two overloads of
 * `ConvertToBitmapImage` stand for these cases. Images for the analysis are turned upright through
 * the view from `pixels_of`.
 */
#include "frame_conversions.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace Kalvora::Tarsel::Interop {
namespace {

const unsigned char* first_pixel(const boost::gil::gray8c_view_t& view) {
    return boost::gil::interleaved_view_get_raw_data(view);
}

// Views the frame without copying. The outer stride is the row size in bytes, which may exceed the
// width: with 5 pixels in rows of 8 bytes, row 1 starts at byte 8.
Eigen::Map<const pixel_block, Eigen::Unaligned, Eigen::OuterStride<>> pixels_of(
    const kv::ids::frame& frame) {
    return {first_pixel(frame.image), frame.image.height(), frame.image.width(),
            Eigen::OuterStride<>(frame.image.pixels().row_size())};
}

}  // namespace

BitmapImageContainer ConvertToBitmapImage(const boost::gil::gray8c_view_t& view) {
    return {first_pixel(view), PixelFormat::Gray8, static_cast<std::int32_t>(view.height()),
            static_cast<std::int32_t>(view.pixels().row_size()),
            static_cast<std::int32_t>(view.width())};
}

BitmapImagePtr ConvertToBitmapImage(std::unique_ptr<pixel_block> block) {
    // Both sizes must be read before the block is moved from. The stride equals the width because
    // a block has no padding between its rows.
    const auto height = static_cast<std::int32_t>(block->rows());
    const auto width = static_cast<std::int32_t>(block->cols());
    return std::make_shared<ManagedBitmapImageContainer>(std::move(block), PixelFormat::Gray8,
                                                         height, /*stride=*/width, width);
}

DateTime ConvertToDateTime(kv::ids::time_stamp time) {
    // `floor` rounds down before the epoch too, so the rest is never negative: -0.25 s becomes
    // second -1 and 750 ms.
    const auto whole_seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto rest = std::chrono::floor<std::chrono::milliseconds>(time - whole_seconds);
    const std::time_t since_epoch = whole_seconds.time_since_epoch().count();
    std::tm local{};
    localtime_r(&since_epoch, &local);
    // `std::tm` counts years from 1900 and months from 0.
    return DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec, static_cast<int>(rest.count()));
}

IdsFrame ConvertToIdsFrame(const kv::ids::frame& frame) {
    return {std::make_shared<BitmapImageContainer>(ConvertToBitmapImage(frame.image)),
            ConvertToDateTime(frame.timestamp)};
}

std::exception_ptr ConvertToException(const std::exception_ptr& error) {
    // An exception can be read only by throwing it again, so `error` must not be null. Its type is
    // lost here, and only the text goes on.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& native) {
        return std::make_exception_ptr(std::runtime_error(native.what()));
    } catch (...) {
        return std::make_exception_ptr(std::runtime_error("An unknown error has occurred."));
    }
}

std::unique_ptr<pixel_block> copy_pixels(const kv::ids::frame& frame) {
    const auto source = pixels_of(frame);
    auto block = std::make_unique<pixel_block>(source.rows(), source.cols());
    // Copies row by row, because the source may be padded while the block is not.
    for (Eigen::Index y = 0; y < source.rows(); ++y) {
        std::copy_n(source.row(y).data(), source.cols(), block->row(y).data());
    }
    return block;
}

kv::tarsel::analysis_image upright_master(const kv::ids::frame& frame) {
    // Pixel (y, x) goes to (x, height - 1 - y). In a frame of 2 rows and 3 columns, the top left
    // pixel lands at (0, 1), the top right.
    return pixels_of(frame).transpose().rowwise().reverse();
}

kv::tarsel::analysis_image upright_slave(const kv::ids::frame& frame) {
    // Pixel (y, x) goes to (width - 1 - x, y). In a frame of 2 rows and 3 columns, the top left
    // pixel lands at (2, 0), the bottom left.
    return pixels_of(frame).transpose().colwise().reverse();
}

}  // namespace Kalvora::Tarsel::Interop
