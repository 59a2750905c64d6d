#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "tarsel/experimental/contour.hpp"
#include "tarsel/experimental/contour_shape.hpp"
#include "tarsel/experimental/log.hpp"
#include "tarsel/experimental/open_interval.hpp"

namespace kv::tarsel {

/// The modes of `find_quads`.
inline constexpr int grid_frames = 1;
inline constexpr int reference_frames = 2;
inline constexpr int target_frames = 3;

namespace detail {

struct frame_limits {
    open_interval<int> circumference;
    open_interval<std::size_t> vertices;
};

inline frame_limits frame_limits_of(int mode) {
    switch (mode) {
        case grid_frames:
            return {.circumference = {150, 20000}, .vertices = {3, 7}};
        case reference_frames:
            return {.circumference = {150, 3500}, .vertices = {3, 9}};
        case target_frames:
            return {.circumference = {25, 800}, .vertices = {3, 999}};
        default:
            throw std::invalid_argument("find_quads: unknown mode " + std::to_string(mode));
    }
}

/// The polygon of each contour whose circumference is among `lengths`, and none for the others.
/// In a crowded image this is most of the work of recognition, so it is done on all cores.
inline std::vector<std::vector<Eigen::Vector2i>> polygons_of(const std::vector<contour>& contours,
                                                             open_interval<int> lengths) {
    std::vector<std::vector<Eigen::Vector2i>> polygons(contours.size());
    cv::parallel_for_(cv::Range(0, static_cast<int>(contours.size())), [&](const cv::Range& some) {
        for (int i = some.start; i < some.end; ++i) {
            if (lengths.contains(circumference(contours[i]))) {
                polygons[i] = approx_polygon(contours[i].points);
            }
        }
    });
    return polygons;
}

}  // namespace detail

/// The convex contours, at any depth of the tree, whose size suits the frames of `mode`.
/// They keep the order of `contours` and point into it.
/// @throws std::invalid_argument for a mode other than the three above.
inline std::vector<quadrilateral_info> find_quads(const std::vector<contour>& contours, int mode) {
    const detail::frame_limits limits = detail::frame_limits_of(mode);
    const auto& log = detail::reference_log;
    log.banner("STEP 1 FIND QUADS");

    const auto polygons = detail::polygons_of(contours, limits.circumference);
    std::vector<quadrilateral_info> quads;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const int length = circumference(contours[i]);
        if (!limits.circumference.contains(length)) {
            log("X New Quad with rejected Circumference : Circ=", length, "\n");
            continue;
        }
        log(">>>> New Quad with matching Circumference : Circ=", length, "\n");

        const std::vector<Eigen::Vector2i>& polygon = polygons[i];
        if (!limits.vertices.contains(polygon.size())) {
            log("XXXX Bad Quad: Bad Bad Polygon Size. Poly = ", polygon.size(), "\n\n");
        } else if (!cv::isContourConvex(to_cv_points(polygon))) {
            log("XXXX Bad Quad: Not Convex. \n\n");
        } else {
            quads.emplace_back(&contours[i], polygon);
            log(">>>>  Good Quad. Polygon Size=", polygon.size(), "\n\n");
        }
    }

    log.banner("STEP 1 FINISHED FINDING QUADS");
    log(" \n");
    return quads;
}

}  // namespace kv::tarsel
