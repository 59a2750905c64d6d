#pragma once

#include <vector>

#include <Eigen/Core>
#include <opencv2/core.hpp>
#include <opencv2/core/eigen.hpp>
#include <opencv2/imgproc.hpp>

#include "kv/query.hpp"
#include "tarsel/experimental/point_conversions.hpp"

namespace kv::tarsel {

/// The H with destination[k] ~ H · (source[k], 1), for exactly four point pairs.
/// If three points of a list lie on one line, H is singular, though it may well be finite.
inline Eigen::Matrix3f perspective_transform(const std::vector<Eigen::Vector2f>& source,
                                             const std::vector<Eigen::Vector2f>& destination) {
    Eigen::Matrix3d transform;
    cv::cv2eigen(cv::getPerspectiveTransform(to_cv_points2f(source), to_cv_points2f(destination)),
                 transform);
    return transform.cast<float>();
}

/// Each (x, y) as (p / w, q / w), where (p, q, w) = transform · (x, y, 1).
inline std::vector<Eigen::Vector2f> map_points(const Eigen::Matrix3f& transform,
                                               const std::vector<Eigen::Vector2f>& points) {
    return from(points).select([&](const Eigen::Vector2f& point) {
        const Eigen::Vector3f mapped = transform * Eigen::Vector3f(point.x(), point.y(), 1);
        return Eigen::Vector2f(mapped.x() / mapped.z(), mapped.y() / mapped.z());
    });
}

}  // namespace kv::tarsel
