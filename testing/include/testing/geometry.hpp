#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <Eigen/Geometry>
#include <gmock/gmock.h>

#include "tarsel/simulator/scene.hpp"

namespace kv::tarsel::test {

template <typename A, typename B>
double distance(const A& a, const B& b) {
    return (a.template cast<double>() - b.template cast<double>()).norm();
}

/// For `Pointwise`: two Eigen points are at most `limit` apart.
MATCHER_P(Within, limit, "") {
    const auto& [found, expected] = arg;
    *result_listener << "(" << found.transpose() << ") is " << distance(found, expected)
                     << " from (" << expected.transpose() << ")";
    return distance(found, expected) <= limit;
}

/// The root mean square of the distance from each point of `truth` to the nearest one `found`.
template <typename Found, typename Truth>
double rms_error(const std::vector<Found>& found, const std::vector<Truth>& truth) {
    double sum = 0;
    for (const Truth& expected : truth) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const Found& point : found) nearest = std::min(nearest, distance(point, expected));
        sum += nearest * nearest;
    }
    return std::sqrt(sum / static_cast<double>(truth.size()));
}

/// Twelve views of the grid that are tilted, turned and spread well enough to calibrate with.
inline std::vector<simulator::scene> calibration_views() {
    const struct {
        double turn, tilt_x, tilt_y;
        Eigen::Vector3d shift;
    } poses[] = {
        {0, 0, 0, {0, 0, 20}},         {5, 18, 0, {-30, 0, 50}},     {-5, -18, 0, {30, 0, 50}},
        {10, 0, 25, {0, 15, 50}},      {-10, 0, -25, {0, -15, 50}},  {0, 15, 20, {40, 20, 70}},
        {0, -15, -20, {-40, -20, 70}}, {20, 12, -18, {20, -20, 90}}, {-20, -12, 18, {-20, 20, 90}},
        {0, 5, -12, {55, 0, 60}},      {0, -5, 12, {-55, 0, 60}},    {8, 8, 8, {0, 0, 15}},
    };
    std::vector<simulator::scene> views;
    for (const auto& [turn, tilt_x, tilt_y, shift] : poses) {
        const auto pose = simulator::facing_the_head(turn, tilt_x, tilt_y, shift);
        views.push_back({{{simulator::grid_card(), pose}}, /*noise=*/2, /*seed=*/views.size() + 1});
    }
    return views;
}

}  // namespace kv::tarsel::test
