/*
 * Searches one image for references and targets in two passes over differently smoothed contours.
 * `find_pattern` traces both passes first, then recognises references in the coarse one and
 * targets in the fine one, logging counts and first dots. The switch `ShowImages` adds debug views
 * between these steps without altering the result.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "tarsel/experimental/contour_pass.hpp"
#include "tarsel/experimental/debug_view.hpp"
#include "tarsel/experimental/log.hpp"
#include "tarsel/experimental/pattern.hpp"
#include "tarsel/experimental/recognize_reference.hpp"
#include "tarsel/experimental/recognize_targets.hpp"

namespace kv::tarsel {
namespace detail {

inline constexpr smoothing for_references{
    .median_aperture = 12, .bilateral_diameter = 10, .sigma = 150};

/// Light enough for the thin frames of the targets to survive.
inline constexpr smoothing for_targets{.median_aperture = 2, .bilateral_diameter = 7, .sigma = 160};

inline void log_first_dots(const char* kind, const std::vector<reference_pattern>& patterns) {
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const Eigen::Vector2f& dot = first_dot(patterns[i]);
        pattern_log(kind, i, " Coordinates: ", dot.x(), ", ", dot.y(), "\n");
    }
}

}  // namespace detail

/// The references (see `recognize_reference`) and the targets (see `recognize_targets`) in
/// `image`. Any number of searches may run at once.
inline result find_pattern(const analysis_image& image) {
    // This can turn the switch on but not off, so deleting the marker file does not end the debug
    // views.
    detail::check_debug_marker();
    const auto& log = detail::pattern_log;
    log("** find_pattern \n");

    // Ratios are relative to the frame's circumference, as in `dot_sizes`: a frame of 400 admits
    // dots between 20 and 60.
    const reference_pattern_descriptor reference{
        .min_ratio = 0.05, .max_ratio = 0.15, .rows = {2, 2, 3}, .count = dots_per_reference};
    // Passes are bound in the order of the smoothings, so reorder both lists together.
    const auto [coarse, fine] =
        detail::trace_contours(image, {detail::for_references, detail::for_targets});
    result found;

    detail::show_stages(image, coarse);
    found.references = recognize_reference(coarse.contours, image, reference);
    if (ShowImages) show_result(image, found.references);
    log(found.references.size(), " Start Set\n");
    detail::log_first_dots("Reference ", found.references);

    if (ShowImages) show_contours(image, fine.contours);
    // Independent of `found.references`: targets are reported even if no reference was found.
    found.targets = recognize_targets(fine.contours, image);
    if (ShowImages) show_result(image, found.targets);
    log("Total Targets: ", found.targets.size(), "\n");
    detail::log_first_dots("Target ", found.targets);

    return found;
}

}  // namespace kv::tarsel
