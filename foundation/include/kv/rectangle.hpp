#pragma once

#include <cstddef>

#include "kv/point.hpp"

namespace kv {

/// Holds a rectangle as its corner and its extent (x is the width, y the height).
template <typename Point>
class rectangle_base {
public:
    constexpr rectangle_base(Point corner, Point extent) : location(corner), size(extent) {}

protected:
    Point location;
    Point size;
};

/// An upright rectangle that is set once, by its constructor.
template <typename T, std::size_t N>
class immutable_rectangle : public rectangle_base<immutable_point<T, N>> {
public:
    constexpr immutable_rectangle(T x, T y, T width, T height)
        : rectangle_base<immutable_point<T, N>>({x, y}, {width, height}) {}

    constexpr const T& x() const { return this->location.x(); }
    constexpr const T& y() const { return this->location.y(); }
    constexpr const T& width() const { return this->size.x(); }
    constexpr const T& height() const { return this->size.y(); }
};

}  // namespace kv
