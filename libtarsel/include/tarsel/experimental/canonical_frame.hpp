/// The canonical frame of a reference undoes the perspective of its plane. Dot 6 is the origin, the
/// x axis points to dot 1 and the y axis to dot 4; a unit is a pixel of the side from dot 6 to 4.
/// A target in that plane has the same place in it for both cameras, up to scale.
#pragma once

#include <cmath>
#include <vector>

#include <Eigen/Core>

#include "kv/query.hpp"
#include "tarsel/experimental/pattern.hpp"
#include "tarsel/experimental/perspective_transform.hpp"

namespace kv::tarsel::detail {

inline double pixel_distance(const Eigen::Vector2f& a, const Eigen::Vector2f& b) {
    return (a - b).cast<double>().norm();
}

/// The targets of one image in the canonical frame of one of its references.
struct canonical_view {
    double half_side;  ///< half the distance from dot 6 to dot 4, pixels
    std::vector<Eigen::Vector2f> targets;
};

inline canonical_view view_from(const reference_pattern& reference,
                                const std::vector<reference_pattern>& targets) {
    const std::vector<Eigen::Vector2f>& dots = reference.dots;
    const double half_side = pixel_distance(dots[6], dots[4]) / 2;
    const float side = 2 * static_cast<float>(half_side);
    const Eigen::Matrix3f transform = perspective_transform(
        {dots[6], dots[4], dots[1], dots[0]}, {{0.f, 0.f}, {0.f, side}, {side, 0.f}, {side, side}});
    return {half_side, map_points(transform, from(targets).select(first_dot))};
}

inline double radius_of(const Eigen::Vector2f& point) {
    return point.norm();
}

/// The polar angle in (0, 6.283184]; a point on either axis gets 6.283184. The rounded constants
/// and that exception decide the order in which targets are reported, which hosts rely on.
inline double angle_of(const Eigen::Vector2f& point) {
    constexpr double half_turn = 3.141592;
    constexpr double full_turn = 6.283184;
    const double x = point.x();
    const double y = point.y();
    if (x > 0 && y > 0) return std::atan(y / x);
    if (x < 0 && (y > 0 || y < 0)) return std::atan(y / x) + half_turn;
    if (x > 0 && y < 0) return std::atan(y / x) + full_turn;
    return full_turn;
}

}  // namespace kv::tarsel::detail
