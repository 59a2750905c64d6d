/// Draws what the searches find. A canvas is an 8-bit BGR image.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "kv/query.hpp"
#include "tarsel/experimental/analysis_image.hpp"
#include "tarsel/experimental/contour.hpp"
#include "tarsel/experimental/pattern.hpp"
#include "tarsel/experimental/point_conversions.hpp"

namespace kv::tarsel {
namespace detail {

inline const cv::Scalar blue(255, 0, 0);
inline const cv::Scalar green(0, 255, 0);
inline const cv::Scalar red(0, 0, 255);
inline const cv::Scalar cyan(255, 255, 0);

inline constexpr int thin = 2;
inline constexpr int thick = 6;

inline cv::Point truncated(const Eigen::Vector2f& point) {
    return {static_cast<int>(point.x()), static_cast<int>(point.y())};
}

inline void draw_quadrilateral(const std::vector<Eigen::Vector2i>& points, cv::Mat& canvas,
                               bool good, int thickness) {
    const std::vector<cv::Point> vertices = to_cv_points(points);
    for (std::size_t k = 0; k < 4; ++k) {
        cv::line(canvas, vertices.at(k), vertices.at((k + 1) % 4), good ? green : red, thickness);
    }
}

inline void draw_lines_across(const std::vector<cv::Point3f>& lines, cv::Mat& canvas,
                              int thickness) {
    constexpr float width = 1542;
    constexpr auto farthest = static_cast<float>(std::numeric_limits<int>::max());
    for (const auto& [u, v, w] : lines) {
        const Eigen::Vector2f left(0, -w / v);
        const Eigen::Vector2f right(width, -(w + width * u) / v);
        // A vertical line meets neither side of the image.
        if (!(std::abs(left.y()) < farthest && std::abs(right.y()) < farthest)) continue;
        cv::line(canvas, truncated(left), truncated(right), red, thickness);
    }
}

}  // namespace detail

/// A canvas that shows `image`.
inline cv::Mat gray_to_bgr(const analysis_image& image) {
    cv::Mat canvas;
    cv::cvtColor(to_mat(image), canvas, cv::COLOR_GRAY2BGR);
    return canvas;
}

inline std::vector<std::vector<cv::Point>> to_cv_contours(const std::vector<contour>& contours) {
    return from(contours).select([](const contour& each) { return to_cv_points(each.points); });
}

/// A canvas with all `contours` in blue over `image`.
inline cv::Mat draw_contours(const analysis_image& image, const std::vector<contour>& contours) {
    cv::Mat canvas = gray_to_bgr(image);
    cv::drawContours(canvas, to_cv_contours(contours), /*contourIdx=*/-1, detail::blue,
                     detail::thin);
    return canvas;
}

/// Draws each pattern's outline in red.
inline void draw_pattern_outlines(const std::vector<reference_pattern>& patterns, cv::Mat& canvas) {
    const std::vector<std::vector<cv::Point>> outlines = from(patterns).select(
        [](const reference_pattern& pattern) { return to_cv_points(pattern.outline); });
    cv::polylines(canvas, outlines, /*isClosed=*/true, detail::red, detail::thin);
}

/// Marks each dot in red and links it to the one before, which makes the numbering visible.
inline void draw_pattern_marks(const std::vector<reference_pattern>& patterns, cv::Mat& canvas) {
    for (const reference_pattern& pattern : patterns) {
        const std::vector<cv::Point> dots = from(pattern.dots).select(detail::truncated);
        for (std::size_t j = 0; j < dots.size(); ++j) {
            cv::circle(canvas, dots[j], /*radius=*/2, detail::red, detail::thick);
            if (j > 0) cv::line(canvas, dots[j - 1], dots[j], detail::red, detail::thin);
        }
    }
}

/// A canvas with the outlines, the marks and the index of all `patterns` over `image`.
inline cv::Mat draw_result(const analysis_image& image,
                           const std::vector<reference_pattern>& patterns) {
    cv::Mat canvas = gray_to_bgr(image);
    draw_pattern_outlines(patterns, canvas);
    draw_pattern_marks(patterns, canvas);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const Eigen::Vector2i& origin = patterns[i].outline.at(0);
        cv::putText(canvas, std::to_string(i), {origin.x(), origin.y()}, cv::FONT_HERSHEY_PLAIN,
                    /*fontScale=*/4.0, detail::cyan);
    }
    return canvas;
}

/// Draws the quadrilateral through the first four `points`: green if `good`, otherwise red.
inline void draw_polygon(const std::vector<Eigen::Vector2i>& points, cv::Mat& canvas, bool good) {
    detail::draw_quadrilateral(points, canvas, good, detail::thin);
}

inline void draw_polygon_thick(const std::vector<Eigen::Vector2i>& points, cv::Mat& canvas,
                               bool good) {
    detail::draw_quadrilateral(points, canvas, good, detail::thick);
}

/// Draws each line (u, v, w), that is u x + v y + w = 0, in red across the nominal image width.
inline void draw_lines(const std::vector<cv::Point3f>& lines, cv::Mat canvas) {
    detail::draw_lines_across(lines, canvas, detail::thin);
}

inline void draw_lines_thick(const std::vector<cv::Point3f>& lines, cv::Mat canvas) {
    detail::draw_lines_across(lines, canvas, detail::thick);
}

}  // namespace kv::tarsel
