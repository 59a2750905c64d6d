/// The calibration grid is a frame around 13 rows of 9 dots.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include <Eigen/LU>

#include "tarsel/experimental/contour_pass.hpp"
#include "tarsel/experimental/debug_view.hpp"
#include "tarsel/experimental/dots.hpp"
#include "tarsel/experimental/find_quads.hpp"
#include "tarsel/experimental/frame_corners.hpp"
#include "tarsel/experimental/log.hpp"
#include "tarsel/experimental/pattern.hpp"

namespace kv::tarsel {

inline constexpr int grid_rows = 13;
inline constexpr int grid_columns = 9;

using calibration_corner_order_less = corner_order_less;

struct by_x_less {
    bool operator()(Eigen::Vector2f a, Eigen::Vector2f b) const { return a.x() < b.x(); }
};

struct by_y_less {
    bool operator()(Eigen::Vector2f a, Eigen::Vector2f b) const { return a.y() < b.y(); }
};

namespace detail {

inline constexpr smoothing for_grid{.median_aperture = 10, .bilateral_diameter = 5, .sigma = 140};

/// The children of `frame` that are round and of the descriptor's size.
inline std::vector<const contour*> grid_dots_in(const contour& frame,
                                                const reference_pattern_descriptor& descriptor) {
    const auto& log = grid_log;
    const auto sizes = dot_sizes(frame, descriptor.min_ratio, descriptor.max_ratio);
    log(" Start New Quad, Circ=", circumference(frame), " \n");
    log(" Min Dot Circ: ", sizes.low, " Max Dot Circ: ", sizes.high);

    std::vector<const contour*> dots;
    for (const contour* child : children_of(frame)) {
        const int length = circumference(*child);
        if (!sizes.contains(length)) {
            log("XX Failed Dot Circ: ", length, " \n");
            continue;
        }
        log(">> Matched Dot Circ: ", length, " \n");
        const std::size_t vertices = approx_polygon(child->points).size();
        if (vertices < fewest_dot_vertices) {
            log("XX Failed Polygon: ", vertices, " \n");
            continue;
        }
        log(">> Matched Polygon: ", vertices, " \n");
        if (!is_ellipse(child->points)) {
            log("XX Failed Ellipse \n");
            continue;
        }
        dots.push_back(child);
        log_always(">>>> FOUND ", dots.size(), ", Circ :", length, " \n");
    }
    return dots;
}

/// Whether `dots` are one printed row, in which each step repeats the one before. Dots gathered
/// from two rows change their step by a whole pitch somewhere; perspective and lens distortion
/// change it by a few percent.
inline bool is_one_row(std::span<const Eigen::Vector2f> dots) {
    for (std::size_t k = 2; k < dots.size(); ++k) {
        const Eigen::Vector2f before = dots[k - 1] - dots[k - 2];
        const Eigen::Vector2f step = dots[k] - dots[k - 1];
        if ((step - before).norm() >= std::min(step.norm(), before.norm()) / 2) return false;
    }
    return true;
}

/// `centres` row by row, where the first of the `corners` is the one next to dot 0. Nothing if
/// the corners are degenerate, or if the dots do not fall into `rows`, as on a sideways grid.
inline std::optional<std::vector<Eigen::Vector2f>> in_grid_order(
    const std::vector<Eigen::Vector2f>& corners, const std::vector<Eigen::Vector2f>& centres,
    const std::vector<int>& rows) {
    auto view = view_as_square(corners, centres);
    if (!view) return std::nullopt;

    std::ranges::sort(view->dots, by_y_less());
    std::span<Eigen::Vector2f> rest = view->dots;
    for (const int length : rows) {
        const std::span<Eigen::Vector2f> row = rest.first(length);
        std::ranges::sort(row, by_x_less());
        if (!is_one_row(row)) return std::nullopt;
        rest = rest.subspan(length);
    }
    return map_points(view->transform.inverse(), view->dots);
}

}  // namespace detail

/// The first frame among `contours` that holds the descriptor's grid, or no pattern. Dot centres
/// are measured in the unsmoothed `image`.
/// @throws std::invalid_argument if the descriptor's rows do not add up to its count.
inline std::vector<reference_pattern> find_calibration_patternn(
    const std::vector<contour>& contours, const analysis_image& image,
    const reference_pattern_descriptor& descriptor) {
    if (std::reduce(descriptor.rows.begin(), descriptor.rows.end()) != descriptor.count) {
        throw std::invalid_argument("The rows of a grid must add up to its count.");
    }
    const std::vector<quadrilateral_info> quads = find_quads(contours, grid_frames);
    detail::grid_log.banner("Find Calibration Pattern");

    for (const quadrilateral_info& quad : quads) {
        const auto dots = detail::grid_dots_in(*quad.quad_contour, descriptor);
        if (std::ssize(dots) != descriptor.count) continue;

        const auto centres = detail::centres_of(dots, image);
        const auto outline = detail::sorted_clockwise(quad.polygon);
        const auto from_top_left = detail::corners_of(outline, 1);
        if (auto ordered = detail::in_grid_order(from_top_left, centres, descriptor.rows)) {
            return {{outline, std::move(*ordered)}};
        }
    }
    return {};
}

/// The calibration grid in `image`, as the only entry of `references`, or no entry. Dot k is in
/// row k / 9 and column k % 9, counted from the top left of the image. The grid must stand about
/// upright or upside down. Turns `ShowImages` off.
inline result find_calibration_pattern(const analysis_image& image) {
    detail::check_debug_marker();
    ShowImages = false;  // Marker or not: a calibration view is what ends the debug view.

    const reference_pattern_descriptor grid{.min_ratio = 0.01,
                                            .max_ratio = 0.045,
                                            .rows = std::vector<int>(grid_rows, grid_columns),
                                            .count = grid_rows * grid_columns};
    const auto [pass] = detail::trace_contours(image, {detail::for_grid});
    detail::show_stages(image, pass);

    result found;
    found.references = find_calibration_patternn(pass.contours, image, grid);
    if (ShowImages) show_result(image, found.references);
    return found;
}

}  // namespace kv::tarsel
