/// Draws what the cameras see. Everything here projects forwards, through OpenCV's lens model, so
/// it is a check on the library's undistortion and triangulation and not a mirror of them.
#pragma once

#include <array>
#include <vector>

#include <Eigen/Core>
#include <opencv2/core.hpp>

#include "tarsel/experimental/analysis_image.hpp"
#include "tarsel/experimental/stereo_calibration.hpp"
#include "tarsel/simulator/scene.hpp"

namespace kv::tarsel::simulator {

struct image_pair {
    analysis_image master;
    analysis_image slave;
};

/// Both upright images, of the calibration's image size: anti-aliased, with lens distortion, a
/// slight blur and the scene's noise. A card that reaches behind a camera is left out of its image.
/// The master's comes first.
std::array<cv::Mat, 2> render_mats(const scene& world, const stereo_calibration& calibration);

/// The same as analysis images. Inline, because Eigen allocates differently for different
/// processors, so the host must make the images that it will free.
inline image_pair render(const scene& world, const stereo_calibration& calibration) {
    const auto [master, slave] = render_mats(world, calibration);
    return {to_analysis_image(master), to_analysis_image(slave)};
}

/// The pixels at which `camera` sees `points` of the rectified master frame.
std::vector<Eigen::Vector2d> project(const std::vector<Eigen::Vector3d>& points,
                                     const camera_calibration& camera);

/// The true centres of the card's dots in the rectified master frame.
std::vector<Eigen::Vector3d> dots_of(const placed_card& placed);

/// Where `camera` sits in the rectified master frame.
Eigen::Vector3d position_of(const camera_calibration& camera);

}  // namespace kv::tarsel::simulator
