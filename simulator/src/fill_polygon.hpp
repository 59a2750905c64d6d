#pragma once

#include <vector>

#include <Eigen/Core>
#include <opencv2/core.hpp>

namespace kv::tarsel::simulator {

using polygon = std::vector<Eigen::Vector2d>;

/// Blends `grey` into each pixel by the share of its area that lies inside `outline`.
/// Pixel (x, y) reaches half a unit either way from its centre.
void fill_polygon(cv::Mat1f& canvas, const polygon& outline, float grey);

}  // namespace kv::tarsel::simulator
