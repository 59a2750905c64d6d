#pragma once

#include <Eigen/Core>
#include <opencv2/core.hpp>
#include <opencv2/core/eigen.hpp>

namespace kv::tarsel {

/// An upright grey image (0 is black), indexed (row, column). Points in it are (x, y) =
/// (column, row), and the centre of the top-left pixel is (0, 0).
using analysis_image = Eigen::Matrix<unsigned char, Eigen::Dynamic, Eigen::Dynamic>;

/// A copy of `image` with the same rows and columns.
inline cv::Mat to_mat(const analysis_image& image) {
    cv::Mat copy;
    cv::eigen2cv(image, copy);
    return copy;
}

/// A copy of the 8-bit, one-channel `image` with the same rows and columns.
inline analysis_image to_analysis_image(const cv::Mat& image) {
    analysis_image copy;
    cv::cv2eigen(image, copy);
    return copy;
}

}  // namespace kv::tarsel
