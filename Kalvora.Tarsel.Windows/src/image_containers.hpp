#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include <Eigen/Core>

#include "Kalvora/Legacy/Media.hpp"

namespace Kalvora::Tarsel::Interop {

using Legacy::Media::PixelFormat;

/// Grey pixels in the order of a frame: row after row.
using pixel_block = Eigen::Matrix<unsigned char, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

/// An image over pixels that it does not own.
class BitmapImageContainer : public Legacy::Media::IBitmapImage {
public:
    BitmapImageContainer(const unsigned char* pixels, PixelFormat pixel_format, std::int32_t rows,
                         std::int32_t row_size, std::int32_t columns)
        : data(pixels), format(pixel_format), height(rows), stride(row_size), width(columns) {}

    const unsigned char* Data() const override { return data; }
    PixelFormat Format() const override { return format; }
    std::int32_t Height() const override { return height; }
    std::int32_t Stride() const override { return stride; }
    std::int32_t Width() const override { return width; }

protected:
    const unsigned char* data;

private:
    PixelFormat format;
    std::int32_t height;
    std::int32_t stride;
    std::int32_t width;
};

/// An image that owns its pixels.
class ManagedBitmapImageContainer final : public BitmapImageContainer {
public:
    ManagedBitmapImageContainer(std::unique_ptr<pixel_block> pixels, PixelFormat pixel_format,
                                std::int32_t rows, std::int32_t row_size, std::int32_t columns)
        : BitmapImageContainer(pixels->data(), pixel_format, rows, row_size, columns),
          block(std::move(pixels)) {}

    /// Releases the pixels now. `Data` is null afterwards.
    void Dispose() {
        data = nullptr;
        block.reset();
    }

private:
    std::unique_ptr<pixel_block> block;
};

}  // namespace Kalvora::Tarsel::Interop
