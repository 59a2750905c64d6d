/// Single frames, times and errors on their way to the host or into the analysis.
#pragma once

#include <exception>
#include <memory>

#include "Kalvora/Tarsel/Interop/Records.hpp"
#include "ids/frame.hpp"
#include "image_containers.hpp"
#include "tarsel/experimental/analysis_image.hpp"

namespace Kalvora::Tarsel::Interop {

/// Copies no pixels.
BitmapImageContainer ConvertToBitmapImage(const boost::gil::gray8c_view_t& view);

/// Takes the block over.
BitmapImagePtr ConvertToBitmapImage(std::unique_ptr<pixel_block> block);

/// Local time, cut off at the millisecond.
DateTime ConvertToDateTime(kv::ids::time_stamp time);

/// Copies no pixels, so the image is valid only while `frame` is being published.
IdsFrame ConvertToIdsFrame(const kv::ids::frame& frame);
inline constexpr auto& ConvertToIdsFrameMaster = ConvertToIdsFrame;
inline constexpr auto& ConvertToIdsFrameSlave = ConvertToIdsFrame;

/// An `std::runtime_error` with the message of `error`.
std::exception_ptr ConvertToException(const std::exception_ptr& error);

/// The frame's pixels as they are.
std::unique_ptr<pixel_block> copy_pixels(const kv::ids::frame& frame);

/// The master's frame after a quarter turn clockwise.
kv::tarsel::analysis_image upright_master(const kv::ids::frame& frame);

/// The slave's frame after a quarter turn counter-clockwise.
kv::tarsel::analysis_image upright_slave(const kv::ids::frame& frame);

}  // namespace Kalvora::Tarsel::Interop
