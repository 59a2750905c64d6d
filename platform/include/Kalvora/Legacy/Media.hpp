#pragma once

#include <cstdint>

namespace Kalvora::Legacy::Media {

/// Bits to a pixel.
enum class PixelFormat : std::int32_t { Gray8 = 8 };

/// Read access to pixels. Row y, counted from the top, starts at `Data() + y * Stride()`.
class IBitmapImage {
public:
    virtual ~IBitmapImage() = default;

    virtual const unsigned char* Data() const = 0;
    virtual PixelFormat Format() const = 0;
    virtual std::int32_t Height() const = 0;
    virtual std::int32_t Stride() const = 0;  ///< bytes
    virtual std::int32_t Width() const = 0;
};

}  // namespace Kalvora::Legacy::Media
