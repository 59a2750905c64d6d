#pragma once

#include <opencv2/core.hpp>

namespace kv::tarsel {
namespace detail {

/// The points of `points` as the rows of a single-channel matrix.
inline cv::Mat one_point_per_row(const cv::Mat& points) {
    if (points.channels() > 1) return points.reshape(1, static_cast<int>(points.total()));
    return points.cols > points.rows ? cv::Mat(points.t()) : points;
}

/// The mean of the rows of `points`, as a row of their type.
inline cv::Mat mean_row(const cv::Mat& points) {
    cv::Mat_<double> mean(1, points.cols);
    for (int k = 0; k < points.cols; ++k) mean(k) = cv::mean(points.col(k))[0];
    cv::Mat row;
    mean.convertTo(row, points.type());
    return row;
}

/// (linear shift; 0 1)
inline cv::Mat homogeneous(const cv::Mat& linear, const cv::Mat& shift) {
    cv::Mat last_row = cv::Mat::zeros(1, linear.cols + 1, linear.type());
    last_row.col(linear.cols) = 1;
    cv::Mat upper_rows, transform;
    cv::hconcat(linear, shift, upper_rows);
    cv::vconcat(upper_rows, last_row, transform);
    return transform;
}

/// The standard deviation of all coordinates of b - transform · a. Points are rows.
inline double residual_spread(const cv::Mat& a, const cv::Mat& b, const cv::Mat& transform) {
    cv::Mat columns;
    cv::vconcat(a.t(), cv::Mat::ones(1, a.rows, a.type()), columns);
    cv::Scalar mean, deviation;
    cv::meanStdDev(b.t() - transform.rowRange(0, a.cols) * columns, mean, deviation);
    return deviation[0];
}

}  // namespace detail

/// `rigid_transform` for floating-point matrices of N points in any dimension d: N x d or d x N
/// with N > d, or one row or column of d channels.
///
/// @param T               gets the (d + 1) x (d + 1) transform that carries `from` onto `to`
/// @param with_residual   whether to compute the result
/// @param fix_reflection  whether to insist on a rotation where a reflection would fit better
/// @return the standard deviation of the remaining coordinate differences, or 0
/// @throws cv::Exception if the two matrices are not of one such shape and type.
inline double rigid_transform_mat(cv::InputArray from, cv::InputArray to, cv::OutputArray T,
                                  bool with_residual, bool fix_reflection) {
    const cv::Mat A = from.getMat();
    const cv::Mat B = to.getMat();
    const int depth = A.depth();
    const int channels = A.channels();
    const bool multichannel = channels > 1;
    CV_Assert(A.isContinuous() && B.isContinuous());
    CV_Assert(depth == B.depth());
    CV_Assert(channels == B.channels());
    CV_Assert(A.rows == B.rows);
    CV_Assert(A.cols == B.cols);
    CV_Assert(A.rows != A.cols);
    CV_Assert((multichannel) != ((A.rows > 1) == (A.cols > 1)));

    const cv::Mat a = detail::one_point_per_row(A);
    const cv::Mat b = detail::one_point_per_row(B);
    const cv::Mat a_mean = detail::mean_row(a);
    const cv::Mat b_mean = detail::mean_row(b);
    const int count = a.rows;
    const int d = a.cols;

    cv::Mat covariance =
        (a - cv::repeat(a_mean, count, 1)).t() * (b - cv::repeat(b_mean, count, 1));
    cv::Mat w, u, vt;
    cv::SVD::compute(covariance, w, u, vt, cv::SVD::MODIFY_A);
    const cv::Mat identity = cv::Mat::eye(d, d, depth);
    cv::Mat unmirror = identity.clone();
    if (fix_reflection) unmirror.row(d - 1).col(d - 1) = cv::determinant(u * vt);
    const cv::Mat rotation = vt.t() * unmirror * u.t();

    const cv::Mat transform = detail::homogeneous(identity, b_mean.t()) *
                              detail::homogeneous(rotation, cv::Mat::zeros(d, 1, depth)) *
                              detail::homogeneous(identity, -a_mean.t());
    transform.copyTo(T);
    return with_residual ? detail::residual_spread(a, b, transform) : 0;
}

}  // namespace kv::tarsel
