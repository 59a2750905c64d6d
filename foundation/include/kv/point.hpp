#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <tuple>
#include <utility>

namespace kv {

/// Holds the coordinates of a point in an `std::array`.
template <typename Coordinates>
class point_base {
public:
    template <std::convertible_to<typename Coordinates::value_type>... Values>
    constexpr explicit point_base(Values&&... values)
        : coordinates{std::forward<Values>(values)...} {
        static_assert(sizeof...(Values) == std::tuple_size_v<Coordinates>);
    }

protected:
    Coordinates coordinates;
};

/// A 2-D or 3-D point that is set once, by its constructor.
template <typename T, std::size_t N>
class immutable_point : public point_base<std::array<T, N>> {
    using base = point_base<std::array<T, N>>;

public:
    constexpr immutable_point(T x, T y) requires(N == 2) : base(x, y) {}
    constexpr immutable_point(T x, T y, T z) requires(N == 3) : base(x, y, z) {}

    constexpr const T& x() const { return this->coordinates[0]; }
    constexpr const T& y() const { return this->coordinates[1]; }
    constexpr const T& z() const requires(N == 3) { return this->coordinates[2]; }
};

}  // namespace kv
