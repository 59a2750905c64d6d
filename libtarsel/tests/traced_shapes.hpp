/// Contours whose shape and point count a test can choose independently.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "tarsel/experimental/contour.hpp"

namespace kv::tarsel::test {

/// Lies in the square from (0, 0) to (2 radius, 2 radius).
inline std::vector<Eigen::Vector2i> regular_polygon(int vertices, double radius) {
    std::vector<Eigen::Vector2i> polygon;
    for (int k = 0; k < vertices; ++k) {
        const double angle = 2 * std::numbers::pi * k / vertices;
        polygon.emplace_back(std::lround(radius * (1 + std::cos(angle))),
                             std::lround(radius * (1 + std::sin(angle))));
    }
    return polygon;
}

/// A contour of exactly `length` points, spread along the sides of `polygon`.
inline contour traced(const std::vector<Eigen::Vector2i>& polygon, int length) {
    const int sides = static_cast<int>(polygon.size());
    contour boundary;
    for (int side = 0; side < sides; ++side) {
        const Eigen::Vector2i along = polygon[(side + 1) % sides] - polygon[side];
        const int count = (length + side) / sides;
        for (int k = 0; k < count; ++k)
            boundary.points.push_back(polygon[side] + along * k / count);
    }
    return boundary;
}

/// A tree of `frame` with `children` directly inside it.
inline std::vector<contour> nested(const contour& frame, std::vector<contour> children) {
    children.insert(children.begin(), frame);
    for (std::size_t k = 1; k < children.size(); ++k) {
        (k == 1 ? children[0].first_child : children[k - 1].next) = &children[k];
    }
    return children;
}

}  // namespace kv::tarsel::test
