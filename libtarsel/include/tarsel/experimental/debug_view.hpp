/// Shows images in the window "Debug". Each call returns after 700 ms or a key press, and calls
/// from several threads take turns. Without a display they return at once.
#pragma once

#include <algorithm>
#include <fstream>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "tarsel/experimental/debug_drawing.hpp"
#include "tarsel/experimental/debug_window.hpp"
#include "tarsel/experimental/switches.hpp"

namespace kv::tarsel {

/// While this file can be opened, `find_pattern` turns `ShowImages` on. On Linux it is a file of
/// this very name, backslashes and all, in the working directory.
inline constexpr char debug_marker_file[] =
    R"(C:\Users\Public\Documents\Kalvora\Tarsel\ShowImage.txt)";

namespace detail {

inline void check_debug_marker() {
    if (std::ifstream(debug_marker_file).good()) ShowImages = true;
}

inline void show_scaled(const cv::Mat& image, int eighths) {
    const auto scaled = [&](int length) { return std::max(length * eighths / 8, 1); };
    cv::Mat resized;
    cv::resize(image, resized, {scaled(image.cols), scaled(image.rows)}, 0, 0, cv::INTER_LINEAR);
    debug_window::instance().show(resized);
}

}  // namespace detail

/// Shows `image` at half its size.
inline void show_image(const cv::Mat& image) {
    detail::show_scaled(image, 4);
}

/// Shows `image` at five eighths of its size.
inline void show_image_large(const cv::Mat& image) {
    detail::show_scaled(image, 5);
}

inline void show_eigen_image(const analysis_image& image) {
    show_image(to_mat(image));
}

inline void show_contours(const analysis_image& image, const std::vector<contour>& contours) {
    show_image(draw_contours(image, contours));
}

inline void show_result(const analysis_image& image,
                        const std::vector<reference_pattern>& patterns) {
    show_image(draw_result(image, patterns));
}

}  // namespace kv::tarsel
