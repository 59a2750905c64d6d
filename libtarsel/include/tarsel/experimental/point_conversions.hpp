/// Points between Eigen and OpenCV: x to x and y to y, lists in their order.
#pragma once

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

inline std::vector<cv::Point> to_cv_points(const std::vector<Eigen::Vector2i>& points) {
    return from(points).select([](const Eigen::Vector2i& p) { return cv::Point(p.x(), p.y()); });
}

inline std::vector<Eigen::Vector2i> to_eigen_points(const std::vector<cv::Point>& points) {
    return from(points).select([](const cv::Point& p) { return Eigen::Vector2i(p.x, p.y); });
}

inline std::vector<cv::Point2f> to_cv_points2f(const std::vector<Eigen::Vector2f>& points) {
    return from(points).select(eigen_to_cv_point2f);
}

inline std::vector<Eigen::Vector2f> to_eigen_points2f(const std::vector<cv::Point2f>& points) {
    return from(points).select(cv_to_eigen_point2f);
}

}  // namespace kv::tarsel
