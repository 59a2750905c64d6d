#pragma once

#include <vector>

namespace kv::tarsel::detail {

/// The mean of one or more Eigen vectors, in their own precision: whole numbers are truncated.
template <typename Point>
Point centroid(const std::vector<Point>& points) {
    Point sum = Point::Zero();
    for (const Point& point : points) sum += point;
    return sum / static_cast<typename Point::Scalar>(points.size());
}

}  // namespace kv::tarsel::detail
