/// Points between Eigen and OpenCV: x to x and y to y, lists in their order.
#pragma once

#include <cstddef>
#include <vector>

#include <Eigen/Core>
#include <opencv2/core.hpp>

#include "kv/query.hpp"

namespace kv::tarsel {

inline cv::Point2f eigen_to_cv_point2f(Eigen::Vector2f point) {
    return {point.x(), point.y()};
}

inline Eigen::Vector2f cv_to_eigen_point2f(cv::Point2f point) {
    return {point.x, point.y};
}

// A cv::Point holds column, then row, so (5, 2) is the pixel that cv::Mat::at reaches as (2, 5).
inline std::vector<cv::Point> to_cv_points(const std::vector<Eigen::Vector2i>& points) {
    std::vector<cv::Point> converted(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) converted[k] = {points[k].x(), points[k].y()};
    return converted;
}

// Coordinates stay integers, so nothing is rounded; an empty list gives an empty one.
inline std::vector<Eigen::Vector2i> to_eigen_points(const std::vector<cv::Point>& points) {
    std::vector<Eigen::Vector2i> converted(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) converted[k] = {points[k].x, points[k].y};
    return converted;
}

// Converts element by element; perspective_transform relies on the kept order, because it pairs
// source and destination points by index.
inline std::vector<cv::Point2f> to_cv_points2f(const std::vector<Eigen::Vector2f>& points) {
    return from(points).select(eigen_to_cv_point2f);
}

// Undoes to_cv_points2f without loss, as both sides hold single-precision floats.
inline std::vector<Eigen::Vector2f> to_eigen_points2f(const std::vector<cv::Point2f>& points) {
    return from(points).select(cv_to_eigen_point2f);
}

}  // namespace kv::tarsel
