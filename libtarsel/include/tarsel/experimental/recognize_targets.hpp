/// A target is a small convex frame around one dot.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "tarsel/experimental/dots.hpp"
#include "tarsel/experimental/find_quads.hpp"
#include "tarsel/experimental/log.hpp"
#include "tarsel/experimental/pattern.hpp"

namespace kv::tarsel {

/// Orders targets along the image diagonal: by x + y of their dot, then by y.
struct target_order_less {
    bool operator()(const reference_pattern& a, const reference_pattern& b) const {
        const auto key = [](const reference_pattern& target) {
            const Eigen::Vector2d dot = first_dot(target).cast<double>();
            return std::pair(dot.x() + dot.y(), dot.y());
        };
        return key(a) < key(b);
    }
};

namespace detail {

/// The circumferences that a target's frame may have: 48 to 791 in an image of the nominal size.
inline open_interval<int> target_frame_sizes(const analysis_image& image) {
    const auto rows = static_cast<double>(image.rows());
    const auto columns = static_cast<double>(image.cols());
    return {static_cast<int>(rows * 1.5e-05 * columns), static_cast<int>(rows * 0.00025 * columns)};
}

/// The children of `frame` that are round and of a target dot's size. The log numbers them on
/// from `dots_before`.
inline std::vector<const contour*> target_dots_in(const contour& frame, std::size_t dots_before) {
    const auto& log = target_log;
    const auto sizes = dot_sizes(frame, 0.25, 0.6);
    log("New Quad found ", circumference(frame), "\n");
    log("Dot Circ Limits. ", sizes.low, " < >", sizes.high, "\n");

    std::vector<const contour*> dots;
    for (const contour* child : children_of(frame)) {
        const int length = circumference(*child);
        if (!sizes.contains(length)) {
            log("XX Circ FAIL value:", length, "\n");
            continue;
        }
        const std::size_t vertices = approx_polygon(child->points).size();
        log(">> Circ Match ", length, ", poly Size =", vertices, "\n");
        if (vertices < fewest_dot_vertices) {
            log("XXXX Poly FAIL value:", vertices, "\n");
            continue;
        }
        log(">>>> Poly Match \n");
        if (!is_ellipse(child->points)) {
            log("XXXXXX Ellipse FAIL \n");
            continue;
        }
        dots.push_back(child);
        log(">>>>>> New Quad found ", circumference(frame), "\n");
        log(">>>>>> Dot found ", length, "\n");
        log(" >>>>>> Polygon size ", vertices, "\n");
        log(" >>>>>> Is Ellipse \n");
        log(">>>>>> ", dots_before + dots.size(), ". Target is Round and Recognized. \n\n");
    }
    return dots;
}

inline void log_confirmed_target(const contour& frame, const contour& dot, std::size_t dots_seen) {
    if (!RecognizeTargetOutput) return;
    log_always("OK ", dots_seen,
               ". Single Dot in Quad confirmed and registered. Quad Circ =", circumference(frame),
               " ,Dot Poly = ", approx_polygon(dot.points).size(),
               " , Dot Circ =", circumference(dot), "\n\n");
}

}  // namespace detail

/// Every target among `contours`, in `target_order_less` order. Dot centres are measured in the
/// unsmoothed `image`, whose size also sets how large a target may be.
inline std::vector<reference_pattern> recognize_targets(const std::vector<contour>& contours,
                                                        const analysis_image& image) {
    const std::vector<quadrilateral_info> quads = find_quads(contours, target_frames);
    const auto frame_sizes = detail::target_frame_sizes(image);
    const auto& log = detail::target_log;
    log("Quad Circ Tolerance Min=", frame_sizes.low, ", Max=", frame_sizes.high, "\n");

    std::vector<reference_pattern> targets;
    std::size_t dots_seen = 0;
    for (const quadrilateral_info& quad : quads) {
        const contour& frame = *quad.quad_contour;
        if (!frame_sizes.contains(circumference(frame))) {
            log("Rejected Quad Circ=", circumference(frame), "\n");
            continue;
        }
        const auto dots = detail::target_dots_in(frame, dots_seen);
        dots_seen += dots.size();
        if (dots.size() == 1) {
            detail::log_confirmed_target(frame, *dots.front(), dots_seen);
            targets.push_back({quad.polygon, detail::centres_of(dots, image)});
        }
    }
    std::ranges::sort(targets, target_order_less());
    return targets;
}

}  // namespace kv::tarsel
