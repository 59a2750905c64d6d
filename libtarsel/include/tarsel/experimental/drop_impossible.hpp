/// Matching pairs patterns by their layout alone, and triangulation gives a point for any pair.
/// The last step of a measurement therefore takes out the pairs whose two rays cannot meet.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include <Eigen/Geometry>

#include "tarsel/experimental/referenced_targets.hpp"
#include "tarsel/experimental/triangulate.hpp"

namespace kv::tarsel::detail {

/// Pixels that a target may always miss by. Right pairs in photographs miss by up to 2.3.
inline constexpr double tolerated_miss = 3;
/// A target may also miss by this many times the worst of its reference's dots. They show how far
/// the calibration has drifted, which is no reason to lose every target.
inline constexpr double tolerated_miss_ratio = 10;
/// Pixels beyond which a dot's miss is no drift: two different references were taken for one.
inline constexpr double largest_dot_miss = 200;

/// The miss of each pair: the distance in pixels of its undistorted slave point s from the
/// epipolar line l = F · m of its undistorted master point m, which is |l · s| / |(l₀, l₁)|.
inline std::vector<double> epipolar_misses(const std::vector<Eigen::Vector2f>& master_points,
                                           const std::vector<Eigen::Vector2f>& slave_points,
                                           const stereo_calibration& calibration) {
    const auto master = undistort_points(master_points, calibration.master);
    const auto slave = undistort_points(slave_points, calibration.slave);
    std::vector<double> misses;
    for (std::size_t k = 0; k < master.size(); ++k) {
        const Eigen::Vector3d m = master[k].cast<double>().homogeneous();
        const Eigen::Vector3d s = slave[k].cast<double>().homogeneous();
        const Eigen::Vector3d line = calibration.fundamental * m;
        misses.push_back(std::abs(line.dot(s)) / line.head<2>().norm());
    }
    return misses;
}

/// Leaves `record` the targets that have a finite location and miss by at most `limit` pixels.
inline void keep_targets_within(double limit, referenced_targets& record,
                                const stereo_calibration& calibration) {
    const auto misses = epipolar_misses(record.target_master, record.target_slave, calibration);
    for (std::ptrdiff_t k = std::ssize(misses) - 1; k >= 0; --k) {
        if (misses[k] <= limit && record.target_locations[k].allFinite()) continue;
        record.target_locations.erase(record.target_locations.begin() + k);
        record.target_master.erase(record.target_master.begin() + k);
        record.target_slave.erase(record.target_slave.begin() + k);
    }
}

/// `records` without the references and targets that cannot be what both cameras saw. The rest
/// keep their values and their order. A wrong partner on the same epipolar line goes unnoticed.
/// @throws std::invalid_argument if a reference's dots have no finite location.
inline std::vector<referenced_targets> drop_impossible(std::vector<referenced_targets> records,
                                                       const stereo_calibration& calibration) {
    const auto is_finite = [](const Eigen::Vector3d& location) { return location.allFinite(); };
    std::vector<referenced_targets> kept;
    for (referenced_targets& record : records) {
        if (!std::ranges::all_of(record.reference_locations, is_finite)) {
            throw std::invalid_argument(
                "The calibration is unusable: it gives a reference no finite position.");
        }
        const double dot_miss = std::ranges::max(
            epipolar_misses(record.reference_master, record.reference_slave, calibration));
        if (dot_miss > largest_dot_miss) continue;

        keep_targets_within(std::max(tolerated_miss, tolerated_miss_ratio * dot_miss), record,
                            calibration);
        kept.push_back(std::move(record));
    }
    return kept;
}

}  // namespace kv::tarsel::detail
