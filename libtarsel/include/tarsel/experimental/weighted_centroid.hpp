#pragma once

#include <algorithm>

#include "tarsel/experimental/analysis_image.hpp"

namespace kv::tarsel {

/// Centre of the dark pixels in `box`, as (column, row). `box` must lie inside the image.
/// Pixels are weighted against the brightest corner, which is taken to be bare paper.
/// When none is darker than that, the result is the centre of `box`.
inline Eigen::Vector2f weighted_centroid(cv::Rect box, const analysis_image& image) {
    const auto block = image.block(box.y, box.x, box.height, box.width);
    const int right = box.width - 1;
    const int bottom = box.height - 1;
    const int paper =
        std::max({block(0, 0), block(0, right), block(bottom, 0), block(bottom, right)});

    Eigen::Vector2d moment = Eigen::Vector2d::Zero();
    double mass = 0;
    for (int row = 0; row < box.height; ++row) {
        for (int column = 0; column < box.width; ++column) {
            const double weight = std::max(paper - block(row, column), 0);
            moment += weight * Eigen::Vector2d(column, row);
            mass += weight;
        }
    }

    Eigen::Vector2d centre(right / 2.0, bottom / 2.0);
    if (mass > 0) centre = moment / mass;
    return (centre + Eigen::Vector2d(box.x, box.y)).cast<float>();
}

}  // namespace kv::tarsel
