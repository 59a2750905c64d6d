/*
 * Traces the borders in an edge image with OpenCV and turns its index-based hierarchy into
 * contours that point at each other within the one returned vector.
 */
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "tarsel/experimental/analysis_image.hpp"
#include "tarsel/experimental/contour.hpp"
#include "tarsel/experimental/point_conversions.hpp"

namespace kv::tarsel {

/// Every outer and inner boundary of the non-zero pixels, as a linked tree (see `contour`).
inline std::vector<contour> image_extract_contours(const cv::Mat& edge_image) {
    std::vector<std::vector<cv::Point>> boundaries;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(edge_image, boundaries, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_NONE);
    const std::size_t contours_size = boundaries.size();
    assert(contours_size == hierarchy.size());

    // Sized in full before linking, since links are element addresses, some to contours filled
    // later in the loop. Growing the vector would leave them dangling, and a copy's links would
    // still point into its source.
    std::vector<contour> contours(contours_size);
    // OpenCV marks a missing relative with a negative index: -1 becomes null, 3 the address of
    // element 3.
    const auto link = [&](int index) { return index < 0 ? nullptr : &contours[index]; };
    for (std::size_t i = 0; i < contours_size; ++i) {
        contours[i] = {.points = to_eigen_points(boundaries[i]),
                       .next = link(hierarchy[i][0]),
                       .previous = link(hierarchy[i][1]),
                       .first_child = link(hierarchy[i][2]),
                       .parent = link(hierarchy[i][3])};
    }
    return contours;
}

inline std::vector<contour> image_extract_contours(const analysis_image& edge_image) {
    return image_extract_contours(to_mat(edge_image));
}

}  // namespace kv::tarsel
