#pragma once

#include <vector>

#include <Eigen/Core>

namespace kv::tarsel {

inline constexpr int dots_per_reference = 7;

/// A frame and the dots inside it, in image pixels.
struct reference_pattern {
    std::vector<Eigen::Vector2i> outline;  ///< the frame's polygon
    std::vector<Eigen::Vector2f> dots;     ///< 7 for a reference, 1 for a target, 117 for the grid
};

/// The dot of a target, or dot 0 of another pattern.
inline const Eigen::Vector2f& first_dot(const reference_pattern& pattern) {
    return pattern.dots.front();
}

/// What a frame must hold to be a pattern of one kind.
struct reference_pattern_descriptor {
    double min_ratio = 0;   ///< exclusive lower bound of a dot's circumference over its frame's
    double max_ratio = 0;   ///< exclusive upper bound of the same
    std::vector<int> rows;  ///< dots in each row; they add up to `count`
    int count = 0;          ///< dots in the frame, exactly
};

/// What a search found in one image.
struct result {
    std::vector<reference_pattern> targets;
    std::vector<reference_pattern> references;  ///< references, or the calibration grid
    std::vector<double> values;                 ///< always empty
};

}  // namespace kv::tarsel
