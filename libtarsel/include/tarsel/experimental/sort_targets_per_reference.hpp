#pragma once

#include <algorithm>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "tarsel/experimental/match_tables.hpp"
#include "tarsel/experimental/pattern.hpp"
#include "tarsel/experimental/switches.hpp"

namespace kv::tarsel {
namespace detail {

/// Measures each row of `angles` from its base target, into [0, 2π). The base is the target with
/// the smallest radius in this row or any row before it (the later one on a tie).
inline void rebase_angles(const target_table& radii, target_table& angles) {
    if (radii.empty() || radii.front().empty()) return;
    double smallest = radii[0][0];
    std::size_t base = 0;
    for (std::size_t row = 0; row < radii.size(); ++row) {
        for (std::size_t k = 0; k < radii[row].size(); ++k) {
            if (radii[row][k] <= smallest) {
                smallest = radii[row][k];
                base = k;
            }
        }
        const double base_angle = angles[row][base];
        for (double& angle : angles[row]) {
            angle -= base_angle;
            if (angle < 0) angle += 2 * std::numbers::pi;
        }
    }
}

/// Sorts `targets` by angle. Those within the tolerance of the first of a group go by radius, so
/// that targets on one ray keep their order from one measurement to the next.
inline void sort_around_reference(std::vector<int>& targets, const std::vector<double>& radii,
                                  const std::vector<double>& angles) {
    std::ranges::stable_sort(targets, {}, [&](int t) { return angles[t]; });
    for (auto first = targets.begin(); first != targets.end();) {
        const auto last = std::find_if_not(first + 1, targets.end(), [&](int t) {
            return angles[t] - angles[*first] < AngleSortTolerance;
        });
        std::ranges::stable_sort(first, last, {}, [&](int t) { return std::pair(radii[t], t); });
        first = last;
    }
}

}  // namespace detail

/// Appends the image points of every assigned target to `master_points` and `slave_points`:
/// reference by reference in chain order, and around each by angle. Leaves the angles that it
/// sorted by in `chain_angles`.
/// @return the number of point pairs appended
inline int sort_targets_per_reference(std::vector<Eigen::Vector2f>& master_points,
                                      std::vector<Eigen::Vector2f>& slave_points,
                                      const result& master, const result& slave,
                                      const std::vector<int>& target_matches,
                                      const std::vector<int>& target_references, int match_count,
                                      const target_table& chain_radii, target_table& chain_angles) {
    detail::rebase_angles(chain_radii, chain_angles);

    int target_count = 0;
    for (int position = 0; position < match_count; ++position) {
        std::vector<int> targets;
        for (int t = 0; t < std::ssize(target_references); ++t) {
            if (target_references[t] == position) targets.push_back(t);
        }
        detail::sort_around_reference(targets, chain_radii[position], chain_angles[position]);
        for (const int t : targets) {
            master_points.push_back(first_dot(master.targets[t]));
            slave_points.push_back(first_dot(slave.targets[target_matches[t]]));
            ++target_count;
        }
    }
    return target_count;
}

}  // namespace kv::tarsel
