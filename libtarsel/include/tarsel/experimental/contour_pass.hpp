#pragma once

#include <vector>

#include "tarsel/experimental/debug_view.hpp"
#include "tarsel/experimental/image_extract_contours.hpp"
#include "tarsel/experimental/image_filters.hpp"

namespace kv::tarsel::detail {

/// One way from a grey image to its contour tree. The searches differ in how hard they smooth.
struct contour_pass {
    int median_aperture;
    int bilateral_diameter;
    int sigma;
    bool shows_filters;  ///< whether the debug view also gets the smoothed and the edge image
};

inline std::vector<contour> trace_contours(const analysis_image& image, const contour_pass& pass) {
    const cv::Mat smoothed =
        smooth(to_mat(image), pass.median_aperture, pass.bilateral_diameter, pass.sigma);
    if (pass.shows_filters && ShowImages) show_image(smoothed);

    const cv::Mat edge_image = edges(smoothed, /*threshold=*/120, /*aperture=*/5, /*iterations=*/1);
    if (pass.shows_filters && ShowImages) show_image(edge_image);

    std::vector<contour> contours = image_extract_contours(edge_image);
    if (ShowImages) show_contours(image, contours);
    return contours;
}

}  // namespace kv::tarsel::detail
