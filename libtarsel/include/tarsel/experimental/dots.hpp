/// What the three recognisers agree on about a printed dot.
#pragma once

#include <cstddef>
#include <vector>

#include "kv/query.hpp"
#include "tarsel/experimental/contour.hpp"
#include "tarsel/experimental/contour_shape.hpp"
#include "tarsel/experimental/open_interval.hpp"
#include "tarsel/experimental/weighted_centroid.hpp"

namespace kv::tarsel::detail {

/// A square passes the ellipse test, but not this; and five vertices are enough points to fit.
inline constexpr std::size_t fewest_dot_vertices = 5;

/// The circumferences that a dot of `frame` may have.
inline open_interval<double> dot_sizes(const contour& frame, double min_ratio, double max_ratio) {
    return {circumference(frame) * min_ratio, circumference(frame) * max_ratio};
}

/// The sub-pixel centres of `dots`, measured in the unsmoothed `image`.
inline std::vector<Eigen::Vector2f> centres_of(const std::vector<const contour*>& dots,
                                               const analysis_image& image) {
    return from(dots).select(
        [&](const contour* dot) { return weighted_centroid(bounding_rect(dot->points), image); });
}

}  // namespace kv::tarsel::detail
