#pragma once

#include <cstddef>
#include <vector>

#include <Eigen/Core>
#include <opencv2/calib3d.hpp>
#include <opencv2/core/eigen.hpp>

#include "kv/query.hpp"
#include "tarsel/experimental/point_conversions.hpp"
#include "tarsel/experimental/stereo_calibration.hpp"

namespace kv::tarsel {
namespace detail {

/// Between pixels and the plane z = 1 of a camera.
class pinhole {
public:
    explicit pinhole(const matrix3x3& camera)
        : focal(camera(0, 0), camera(1, 1)),
          inverse_focal(focal.inverse()),
          centre(camera(0, 2), camera(1, 2)) {}

    Eigen::Vector2d to_plane(const Eigen::Vector2f& pixel) const {
        return (pixel.cast<double>().array() - centre) * inverse_focal;
    }

    Eigen::Vector2f to_pixel(const Eigen::Vector2d& point) const {
        return (point.array() * focal + centre).cast<float>();
    }

private:
    Eigen::Array2d focal, inverse_focal, centre;
};

/// Solves distorted = radial(p) · p + tangential(p) for p by 20 fixed-point steps.
inline Eigen::Vector2d undistort(const Eigen::Vector2d& distorted, const matrix1x8& coefficients) {
    const auto& c = coefficients;
    const double k1 = c[0], k2 = c[1], p1 = c[2], p2 = c[3];
    const double k3 = c[4], k4 = c[5], k5 = c[6], k6 = c[7];

    Eigen::Vector2d point = distorted;
    for (int step = 0; step < 20; ++step) {
        const double x = point.x(), y = point.y(), r2 = x * x + y * y;
        const double inverse_radial =
            (1 + ((k6 * r2 + k5) * r2 + k4) * r2) / (1 + ((k3 * r2 + k2) * r2 + k1) * r2);
        const Eigen::Vector2d tangential(2 * p1 * x * y + p2 * (r2 + 2 * x * x),
                                         p1 * (r2 + 2 * y * y) + 2 * p2 * x * y);
        point = (distorted - tangential) * inverse_radial;
    }
    return point;
}

template <int Rows, int Columns>
cv::Mat to_float_mat(const row_major_matrix<Rows, Columns>& matrix) {
    cv::Mat converted;
    cv::eigen2cv(matrix, converted);
    converted.convertTo(converted, CV_32FC1);
    return converted;
}

}  // namespace detail

/// Where `points` would lie without the lens distortion, in pixels of the same camera matrix.
inline std::vector<Eigen::Vector2f> undistort_points(const std::vector<Eigen::Vector2f>& points,
                                                     const camera_calibration& camera) {
    const detail::pinhole lens(camera.camera);
    return from(points).select([&](const Eigen::Vector2f& pixel) {
        return lens.to_pixel(detail::undistort(lens.to_plane(pixel), camera.distortion));
    });
}

/// Where the undistorted `points` lie in the camera's rectified view.
inline std::vector<Eigen::Vector2f> rectify_points(const std::vector<Eigen::Vector2f>& points,
                                                   const camera_calibration& camera) {
    const detail::pinhole lens(camera.camera);
    const Eigen::Matrix3d to_rectified = camera.projection.leftCols<3>() * camera.rotation;
    return from(points).select([&](const Eigen::Vector2f& pixel) -> Eigen::Vector2f {
        const Eigen::Vector2d ray = lens.to_plane(pixel);
        const Eigen::Vector3d seen = to_rectified * Eigen::Vector3d(ray.x(), ray.y(), 1);
        return (seen.head<2>() / seen.z()).cast<float>();
    });
}

/// The 3-D point of each pair of image points, in the rectified master frame and the
/// calibration's length unit. A pair is first moved onto the nearest pair whose rays meet,
/// however far that is: the caller vouches that both points show the same thing.
/// @throws cv::Exception if the lists are empty or differ in length.
inline std::vector<Eigen::Vector3f> triangulate(const std::vector<Eigen::Vector2f>& master_points,
                                                const std::vector<Eigen::Vector2f>& slave_points,
                                                const stereo_calibration& calibration) {
    auto master = to_cv_points2f(undistort_points(master_points, calibration.master));
    auto slave = to_cv_points2f(undistort_points(slave_points, calibration.slave));
    cv::correctMatches(detail::to_float_mat(calibration.fundamental), master, slave, master, slave);

    master = to_cv_points2f(rectify_points(to_eigen_points2f(master), calibration.master));
    slave = to_cv_points2f(rectify_points(to_eigen_points2f(slave), calibration.slave));
    cv::Mat homogeneous;
    cv::triangulatePoints(detail::to_float_mat(calibration.master.projection),
                          detail::to_float_mat(calibration.slave.projection), master, slave,
                          homogeneous);

    std::vector<Eigen::Vector3f> points;
    for (int i = 0; i < homogeneous.cols; ++i) {
        const auto at = [&](int row) { return homogeneous.at<float>(row, i); };
        points.emplace_back(at(0) / at(3), at(1) / at(3), at(2) / at(3));
    }
    return points;
}

}  // namespace kv::tarsel
