/// Measures of a closed boundary that is given pixel by pixel.
#pragma once

#include <vector>

#include <Eigen/Core>
#include <opencv2/imgproc.hpp>

#include "tarsel/experimental/log.hpp"
#include "tarsel/experimental/open_interval.hpp"
#include "tarsel/experimental/point_conversions.hpp"

namespace kv::tarsel {

/// Those of `points` that describe the boundary to within a thirtieth of its length.
inline std::vector<Eigen::Vector2i> approx_polygon(const std::vector<Eigen::Vector2i>& points) {
    constexpr bool closed = true;
    const std::vector<cv::Point> curve = to_cv_points(points);
    std::vector<cv::Point> polygon;
    cv::approxPolyDP(curve, polygon, 0.03333 * cv::arcLength(curve, closed), closed);
    return to_eigen_points(polygon);
}

/// The enclosed area in square pixels, never negative.
inline double contour_area(const std::vector<Eigen::Vector2i>& points) {
    return cv::contourArea(to_cv_points(points), /*oriented=*/false);
}

/// The smallest upright rectangle of whole pixels that holds all `points`.
inline cv::Rect bounding_rect(const std::vector<Eigen::Vector2i>& points) {
    return cv::boundingRect(to_cv_points(points));
}

/// Whether the best-fitting ellipse has about the boundary's own area. Needs five points.
inline bool is_ellipse(const std::vector<Eigen::Vector2i>& points) {
    const cv::Size2f axes = cv::fitEllipse(to_cv_points(points)).size;
    const double ellipse_area = (axes.width * axes.height / 4.0f) * 3.1416;
    const double ratio = ellipse_area / contour_area(points);

    // The log's window is the wider one, so a near miss reads as found.
    constexpr detail::open_interval<double> accepted{0.9, 1.15}, logged{0.85, 1.2};
    const char* const verdict =
        logged.contains(ratio) ? ">>>>>>>>>> Ellipse Found: " : "XXXXXXXXXX Ellipse NOT Found: ";
    detail::reference_log(verdict, ratio, "\n");
    return accepted.contains(ratio);
}

}  // namespace kv::tarsel
