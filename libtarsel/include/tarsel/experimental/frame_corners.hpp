/// From a frame's polygon to the unit square in which its dots are put in order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "tarsel/experimental/centroid.hpp"
#include "tarsel/experimental/perspective_transform.hpp"

namespace kv::tarsel {

/// Orders points clockwise on the screen around `centre`, beginning just after straight below
/// it: bottom-left, top-left, top-right, bottom-right. On one ray the nearer point comes first.
struct corner_order_less {
    const Eigen::Vector2i& centre;

    bool operator()(const Eigen::Vector2i& first, const Eigen::Vector2i& second) const {
        const Eigen::Vector2i a = first - centre;
        const Eigen::Vector2i b = second - centre;
        if ((a.x() < 0) != (b.x() < 0)) return a.x() < 0;
        if (a.x() == 0 && b.x() == 0) return a.y() < 0 && b.y() < 0 ? a.y() > b.y() : a.y() < b.y();

        const int turn = b.x() * a.y() - a.x() * b.y();
        return turn != 0 ? turn < 0 : a.squaredNorm() < b.squaredNorm();
    }
};

namespace detail {

/// `polygon` in `corner_order_less` order around the integer mean of its vertices.
inline std::vector<Eigen::Vector2i> sorted_clockwise(std::vector<Eigen::Vector2i> polygon) {
    const Eigen::Vector2i centre = centroid(polygon);
    std::sort(polygon.begin(), polygon.end(), corner_order_less{centre});
    return polygon;
}

/// The first four vertices of a sorted outline, taken round from vertex `first`.
inline std::vector<Eigen::Vector2f> corners_of(const std::vector<Eigen::Vector2i>& outline,
                                               std::size_t first = 0) {
    std::vector<Eigen::Vector2f> corners;
    for (std::size_t k = 0; k < 4; ++k) corners.push_back(outline[(first + k) % 4].cast<float>());
    return corners;
}

/// Whether any three of the four `corners` lie on one line. Exact for whole pixels.
inline bool has_collinear_corners(const std::vector<Eigen::Vector2f>& corners) {
    for (std::size_t k = 0; k < 4; ++k) {
        const Eigen::Vector2d a = (corners[(k + 1) % 4] - corners[k]).cast<double>();
        const Eigen::Vector2d b = (corners[(k + 2) % 4] - corners[k]).cast<double>();
        if (a.x() * b.y() == a.y() * b.x()) return true;
    }
    return false;
}

/// A frame's plane, seen as the unit square.
struct square_view {
    Eigen::Matrix3f transform;          ///< from image pixels to (u, v)
    std::vector<Eigen::Vector2f> dots;  ///< (u, v) of each dot
};

/// Takes the `corners` to (0,0), (1,0), (1,1), (0,1), and `dots` with them. Each quarter turn
/// then makes (1 - v, u) of (u, v). Nothing if the transform is degenerate.
inline std::optional<square_view> view_as_square(const std::vector<Eigen::Vector2f>& corners,
                                                 const std::vector<Eigen::Vector2f>& dots,
                                                 int quarter_turns = 0) {
    if (has_collinear_corners(corners)) return std::nullopt;

    std::vector<Eigen::Vector2f> square{{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    std::ranges::rotate(square, square.begin() + quarter_turns);
    const Eigen::Matrix3f transform = perspective_transform(corners, square);
    std::vector<Eigen::Vector2f> mapped = map_points(transform, dots);

    if (!std::ranges::all_of(mapped, [](const Eigen::Vector2f& dot) { return dot.allFinite(); })) {
        return std::nullopt;
    }
    return square_view{transform, std::move(mapped)};
}

}  // namespace detail
}  // namespace kv::tarsel
