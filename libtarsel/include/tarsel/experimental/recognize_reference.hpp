/// A reference is a frame around seven dots, which are numbered alike however it is turned:
///
///     4 . 0
///     5 2 .
///     6 3 1
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "tarsel/experimental/centroid.hpp"
#include "tarsel/experimental/dots.hpp"
#include "tarsel/experimental/find_quads.hpp"
#include "tarsel/experimental/frame_corners.hpp"
#include "tarsel/experimental/log.hpp"
#include "tarsel/experimental/pattern.hpp"

namespace kv::tarsel {
namespace detail {

/// The children of `frame` that are round and of the descriptor's size.
inline std::vector<const contour*> reference_dots_in(
    const contour& frame, const reference_pattern_descriptor& descriptor) {
    const auto& log = reference_log;
    const auto sizes = dot_sizes(frame, descriptor.min_ratio, descriptor.max_ratio);
    log(">>>> New Quad Circ = ", circumference(frame), "\n");
    log(">>>>>>>>>>>> New Dot Circ tolerance Min: ", sizes.low, " and Max: ", sizes.high, "\n");

    std::vector<const contour*> dots;
    for (const contour* child : children_of(frame)) {
        const int length = circumference(*child);
        log(">>>>>> New Child found: Circ ", length, "\n");
        if (!sizes.contains(length)) {
            log("XXXXXX New Child rejected because of Circ: Circ =", length, "\n");
            continue;
        }
        const std::size_t vertices = approx_polygon(child->points).size();
        if (vertices < fewest_dot_vertices) {
            log("XXXXXX New Child rejected because of Polygon Size. Polygon Size", vertices, "\n");
        } else if (!is_ellipse(child->points)) {
            log("XXXXXX New Child rejected because of failed Ellipse \n");
        } else {
            log(">>>>>> New Child accepted \n");
            dots.push_back(child);
        }
    }
    log("===== All Children evaluated. \n");
    return dots;
}

/// The dots crowd towards dot 6, so their mean tells how the frame is turned. Gives the quarter
/// turns of the unit square that bring the mean into u < 0.5, v < 0.5.
inline int quarter_turns_to_upright(const std::vector<Eigen::Vector2f>& dots) {
    const Eigen::Vector2f mean = centroid(dots);
    if (mean.x() < 0.5 && mean.y() < 0.5) return 0;
    if (mean.x() > 0.5 && mean.y() < 0.5) return 3;
    if (mean.x() > 0.5 && mean.y() > 0.5) return 2;
    return 1;
}

/// Falls as the dot number rises: by three bands of v, and within a band by u.
inline double numbering_key(const Eigen::Vector2f& upright_dot) {
    const double v = upright_dot.y();
    const float band = v > 0.7 ? 8.f : v < 0.3 ? 1.f : 5.f;
    return band + upright_dot.x();
}

/// `centres` in the order of their dot numbers. Nothing if the `corners` are degenerate.
inline std::optional<std::vector<Eigen::Vector2f>> number_reference_dots(
    const std::vector<Eigen::Vector2f>& corners, const std::vector<Eigen::Vector2f>& centres) {
    const auto as_seen = view_as_square(corners, centres);
    if (!as_seen) return std::nullopt;
    const auto upright = view_as_square(corners, centres, quarter_turns_to_upright(as_seen->dots));
    if (!upright) return std::nullopt;

    std::vector<std::size_t> order(centres.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, std::greater(),
                             [&](std::size_t k) { return numbering_key(upright->dots[k]); });
    return from(order).select([&](std::size_t k) { return centres[k]; }).to_vector();
}

}  // namespace detail

/// Every reference among `contours`, in the order of `find_quads`, with its dots by number and
/// its outline in `corner_order_less` order. Dot centres are measured in the unsmoothed `image`.
inline std::vector<reference_pattern> recognize_reference(
    const std::vector<contour>& contours, const analysis_image& image,
    const reference_pattern_descriptor& descriptor) {
    const std::vector<quadrilateral_info> quads = find_quads(contours, reference_frames);
    const auto& log = detail::reference_log;
    log.banner("STEP 2 EVALUATING QUADS");

    std::vector<reference_pattern> references;
    for (const quadrilateral_info& quad : quads) {
        const auto dots = detail::reference_dots_in(*quad.quad_contour, descriptor);
        if (std::ssize(dots) != descriptor.count) {
            log("XXXX Quad rejected for size mismatch. Number of Childresn=", dots.size(), " \n\n");
            continue;
        }
        log(">>>> Quad identified as Good Reference \n\n");

        const auto centres = detail::centres_of(dots, image);
        const auto outline = detail::sorted_clockwise(quad.polygon);
        if (auto numbered = detail::number_reference_dots(detail::corners_of(outline), centres)) {
            references.push_back({outline, std::move(*numbered)});
        }
    }
    return references;
}

}  // namespace kv::tarsel
