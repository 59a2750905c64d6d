/// The filters that turn a grey image into an edge image. Each has a form on `cv::Mat`, which the
/// searches chain without copying, and a form on analysis images that gives the same pixels.
#pragma once

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "tarsel/experimental/analysis_image.hpp"

namespace kv::tarsel {
namespace detail {

inline int next_odd(int size) {
    return size % 2 == 0 ? size + 1 : size;
}

/// `cv::medianBlur`, whose larger apertures use only one core, in stripes on all cores. A stripe is
/// filtered together with the rows that its aperture reaches, so every pixel comes out the same.
inline cv::Mat median(const cv::Mat& image, int aperture) {
    constexpr int stripe_height = 128;
    CV_Assert(!image.empty());
    const int reach = aperture / 2;
    cv::Mat filtered(image.size(), image.type());
    const auto filter_stripe = [&](const cv::Range& rows) {
        const int top = std::max(rows.start - reach, 0);
        const int bottom = std::min(rows.end + reach, image.rows);
        cv::Mat stripe;
        cv::medianBlur(image.rowRange(top, bottom), stripe, aperture);
        stripe.rowRange(rows - top).copyTo(filtered.rowRange(rows));
    };
    cv::parallel_for_(cv::Range(0, image.rows), filter_stripe,
                      std::max(image.rows / stripe_height, 1));
    return filtered;
}

}  // namespace detail

/// A median filter, then a bilateral filter with `sigma` for both colour and space.
/// Sizes are in pixels, and an even one is raised by 1.
inline cv::Mat smooth(const cv::Mat& image, int median_aperture, int bilateral_diameter,
                      int sigma) {
    cv::Mat smoothed;
    cv::bilateralFilter(detail::median(image, detail::next_odd(median_aperture)), smoothed,
                        detail::next_odd(bilateral_diameter), sigma, sigma, cv::BORDER_DEFAULT);
    return smoothed;
}

inline analysis_image smooth(const analysis_image& image, int median_aperture,
                             int bilateral_diameter, int sigma) {
    return to_analysis_image(smooth(to_mat(image), median_aperture, bilateral_diameter, sigma));
}

/// Canny edges (255 on 0) between `threshold` and three times that, with their gaps closed by
/// `iterations` of a 3 x 3 element.
inline cv::Mat edges(const cv::Mat& image, int threshold, int aperture, int iterations) {
    cv::Mat edge_image;
    cv::Canny(image, edge_image, threshold, 3 * threshold, aperture, /*L2gradient=*/false);
    cv::morphologyEx(edge_image, edge_image, cv::MORPH_CLOSE, cv::Mat(), {-1, -1}, iterations,
                     cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    return edge_image;
}

inline analysis_image edges(const analysis_image& image, int threshold, int aperture,
                            int iterations) {
    return to_analysis_image(edges(to_mat(image), threshold, aperture, iterations));
}

}  // namespace kv::tarsel
