#pragma once

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <Eigen/Core>
#include <opencv2/calib3d.hpp>

#include "kv/point.hpp"
#include "kv/query.hpp"
#include "tarsel/experimental/stereo_calibration.hpp"

namespace kv::tarsel {

/// For each view of the grid, its dots in the grid's own plane.
using object_views = std::vector<std::vector<immutable_point<double, 3>>>;
/// For each view of the grid, its dots in one camera's analysis image.
using image_views = std::vector<std::vector<immutable_point<double, 2>>>;

namespace detail {

/// Copies a matrix of doubles row after row, as far as it reaches. The rest is zero.
template <typename Matrix>
Matrix to_row_major(const cv::Mat& source) {
    Matrix copy = Matrix::Zero();
    const auto count = std::min<std::size_t>(source.total(), copy.size());
    std::copy_n(source.begin<double>(), count, copy.data());
    return copy;
}

}  // namespace detail

inline matrix3x3 to_matrix3x3(const cv::Mat& source) {
    return detail::to_row_major<matrix3x3>(source);
}

inline matrix3x4 to_matrix3x4(const cv::Mat& source) {
    return detail::to_row_major<matrix3x4>(source);
}

/// Coefficients that `source` lacks are zero.
inline matrix1x8 to_matrix1x8(const cv::Mat& source) {
    return detail::to_row_major<matrix1x8>(source);
}

namespace detail {

using cv_object_views = std::vector<std::vector<cv::Point3f>>;
using cv_image_views = std::vector<std::vector<cv::Point2f>>;

inline void require(bool holds, const std::string& condition) {
    if (!holds) throw std::invalid_argument("Calibration needs " + condition);
}

inline cv_object_views to_cv_views(const object_views& views) {
    return from(views).select([](const auto& view) {
        return from(view)
            .select([](const auto& p) { return cv::Point3f(cv::Point3d(p.x(), p.y(), p.z())); })
            .to_vector();
    });
}

/// The image points that belong to the object points; any beyond them are ignored.
/// Both lists hold the same number of views.
inline cv_image_views to_cv_views(const image_views& views, const object_views& objects) {
    cv_image_views converted;
    for (std::size_t i = 0; i < views.size(); ++i) {
        require(views[i].size() >= objects[i].size(), "an image point for each object point");
        converted.push_back(
            from(views[i].begin(), views[i].begin() + std::ssize(objects[i]))
                .select([](const auto& p) { return cv::Point2f(cv::Point2d(p.x(), p.y())); }));
    }
    return converted;
}

inline cv::TermCriteria thirty_steps_or(double epsilon) {
    return {cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 30, epsilon};
}

/// A `camera_calibration` while OpenCV works on it.
struct camera_fit {
    cv::Mat camera, distortion, rotation, projection;
    double error = 0;

    camera_calibration record() const {
        return {to_matrix3x3(camera), to_matrix1x8(distortion), to_matrix3x3(rotation),
                to_matrix3x4(projection), error};
    }
};

inline camera_fit fit_camera(const cv_object_views& objects, const cv_image_views& images,
                             cv::Size image_size) {
    camera_fit fit;
    std::vector<cv::Mat> view_rotations, view_translations;
    fit.error =
        cv::calibrateCamera(objects, images, image_size, fit.camera, fit.distortion, view_rotations,
                            view_translations, /*flags=*/0, thirty_steps_or(DBL_EPSILON));
    return fit;
}

}  // namespace detail

/// Calibrates one camera from images in the sensor's own landscape format, 2056 wide by 1542
/// high. `rotation` and `projection` stay zero. Throws as `compute_stereo_calibration` does.
inline camera_calibration calibrate_camera(const object_views& object_points,
                                           const image_views& image_points) {
    detail::require(object_points.size() == image_points.size(),
                    "object_points.size() == image_points.size()");
    return detail::fit_camera(detail::to_cv_views(object_points),
                              detail::to_cv_views(image_points, object_points), {2056, 1542})
        .record();
}

/// Calibrates the camera pair. Point j of view i is the same grid dot in all three lists;
/// `image_points_a` are the master's and `image_points_b` the slave's.
///
/// Each camera is fitted alone, which gives its `error`, and then both are refined together.
/// The errors are the only measure of quality: poorly chosen views are not rejected.
/// @throws std::invalid_argument if the lists do not run in step.
/// @throws cv::Exception if there is no view, or a view has too few points.
inline stereo_calibration compute_stereo_calibration(const object_views& object_points,
                                                     const image_views& image_points_a,
                                                     const image_views& image_points_b) {
    detail::require(object_points.size() == image_points_a.size(),
                    "object_points.size() == image_points_a.size()");
    detail::require(image_points_a.size() == image_points_b.size(),
                    "image_points_a.size() == image_points_b.size()");
    const auto objects = detail::to_cv_views(object_points);
    const auto master_views = detail::to_cv_views(image_points_a, object_points);
    const auto slave_views = detail::to_cv_views(image_points_b, object_points);

    stereo_calibration pair;
    const cv::Size size(pair.image_width, pair.image_height);
    detail::camera_fit master = detail::fit_camera(objects, master_views, size);
    detail::camera_fit slave = detail::fit_camera(objects, slave_views, size);

    cv::Mat rotation, translation, essential, fundamental, disparity_to_depth;
    pair.error = cv::stereoCalibrate(objects, master_views, slave_views, master.camera,
                                     master.distortion, slave.camera, slave.distortion, size,
                                     rotation, translation, essential, fundamental,
                                     cv::CALIB_USE_INTRINSIC_GUESS, detail::thirty_steps_or(1e-06));
    cv::stereoRectify(master.camera, master.distortion, slave.camera, slave.distortion, size,
                      rotation, translation, master.rotation, slave.rotation, master.projection,
                      slave.projection, disparity_to_depth, cv::CALIB_ZERO_DISPARITY,
                      /*alpha=*/-1.0);

    pair.master = master.record();
    pair.slave = slave.record();
    pair.fundamental = to_matrix3x3(fundamental);
    return pair;
}

}  // namespace kv::tarsel
