#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "tarsel/experimental/debug_view.hpp"
#include "tarsel/experimental/image_extract_contours.hpp"
#include "tarsel/experimental/image_filters.hpp"

namespace kv::tarsel::detail {

/// The arguments of `smooth`, which are all that the searches' passes over an image differ in.
struct smoothing {
    int median_aperture;
    int bilateral_diameter;
    int sigma;
};

/// The stages from a grey image to its contour tree.
struct contour_pass {
    cv::Mat smoothed;
    cv::Mat edge_image;
    std::vector<contour> contours;
};

/// One pass over `image` for each of `smoothings`. The filters use all cores by themselves;
/// following contours cannot, so the passes do that side by side.
template <std::size_t N>
std::array<contour_pass, N> trace_contours(const analysis_image& image,
                                           const smoothing (&smoothings)[N]) {
    const cv::Mat grey = to_mat(image);
    std::array<contour_pass, N> passes;
    for (std::size_t k = 0; k < N; ++k) {
        const auto [median_aperture, bilateral_diameter, sigma] = smoothings[k];
        passes[k].smoothed = smooth(grey, median_aperture, bilateral_diameter, sigma);
        passes[k].edge_image =
            edges(passes[k].smoothed, /*threshold=*/120, /*aperture=*/5, /*iterations=*/1);
    }
    cv::parallel_for_(cv::Range(0, N), [&](const cv::Range& some) {
        for (int k = some.start; k < some.end; ++k) {
            passes[k].contours = image_extract_contours(passes[k].edge_image);
        }
    });
    return passes;
}

inline void show_stages(const analysis_image& image, const contour_pass& pass) {
    if (ShowImages) show_image(pass.smoothed);
    if (ShowImages) show_image(pass.edge_image);
    if (ShowImages) show_contours(image, pass.contours);
}

}  // namespace kv::tarsel::detail
