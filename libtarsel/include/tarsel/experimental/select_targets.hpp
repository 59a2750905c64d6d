/// Aids for looking into a measurement.
#pragma once

#include <utility>
#include <vector>

#include "kv/query.hpp"
#include "tarsel/experimental/debug_view.hpp"
#include "tarsel/experimental/pattern.hpp"
#include "tarsel/experimental/point_conversions.hpp"

namespace kv::tarsel {

inline std::vector<cv::Point2f> first_dots(const std::vector<reference_pattern>& patterns) {
    return from(patterns).select(first_dot).select(eigen_to_cv_point2f);
}

/// Shows those targets of `found` whose dot is exactly one of `points`, numbered in that order.
inline void show_selected_targets(const analysis_image& image,
                                  const std::vector<Eigen::Vector2f>& points, result found) {
    const std::vector<reference_pattern> all_targets = std::exchange(found.targets, {});
    for (const Eigen::Vector2f& point : points) {
        for (const reference_pattern& target : all_targets) {
            if (first_dot(target) == point) found.targets.push_back(target);
        }
    }
    show_result(image, found.targets);
}

}  // namespace kv::tarsel
