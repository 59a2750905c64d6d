/*
 * Builds the cards and poses that make up simulated scenes: a reference card, single-dot targets,
 * a grid, and a plate that carries the first two. Targets are given in the reference card's frame,
 * so a change of the plate's pose moves them along with it.
 */
#include "tarsel/simulator/scene.hpp"

#include <numbers>

namespace kv::tarsel::simulator {

// Of a 3 by 3 raster with a spacing of 15, the dots at (15, 0) and (0, 15) are left out, so no
// quarter or half turn maps the pattern onto itself.
card reference_card() {
    return {.window = {50, 50},
            .frame_width = 4,
            .margin = 4,
            .dot_diameter = 6,
            .dots = {{15, 15}, {15, -15}, {0, 0}, {0, -15}, {-15, 15}, {-15, 0}, {-15, -15}}};
}

card target_card() {
    return {.window = {10, 10},
            .frame_width = 2,
            .margin = 1.5,
            .dot_diameter = 4.8,
            .dots = {Eigen::Vector2d::Zero()}};
}

card grid_card() {
    card grid{.window = {150, 210}, .frame_width = 5, .margin = 5, .dot_diameter = 7, .dots = {}};
    // 13 rows of 9 dots, 117 in all, listed from the top row down and from left to right.
    for (int y = 90; y >= -90; y -= 15) {
        for (int x = -60; x <= 60; x += 15) grid.dots.emplace_back(x, y);
    }
    return grid;
}

Eigen::Isometry3d facing_the_head(double turn, double tilt_x, double tilt_y,
                                  const Eigen::Vector3d& shift) {
    using Eigen::Vector3d;
    const auto about = [](const Vector3d& axis, double degrees) {
        return Eigen::AngleAxisd(degrees * std::numbers::pi / 180, axis);
    };
    const Vector3d where_the_axes_cross(0, -104, 282);
    // The rightmost rotation acts first: the turn in the card's own plane, then the tilts. The 180
    // degrees about x point the card's +z, its printed side, towards smaller z.
    return Eigen::Translation3d(where_the_axes_cross + shift) *
           about(Vector3d::UnitX(), 180 + tilt_x) * about(Vector3d::UnitY(), tilt_y) *
           about(Vector3d::UnitZ(), turn);
}

scene plate(const Eigen::Isometry3d& pose, const std::vector<Eigen::Vector3d>& targets) {
    scene result{.cards = {{reference_card(), pose}}};
    for (const Eigen::Vector3d& target : targets) {
        result.cards.push_back({target_card(), pose * Eigen::Translation3d(target)});
    }
    return result;
}

std::vector<Eigen::Vector3d> sample_targets() {
    return {{-60, -50, 0}, {0, -90, 1}, {70, -60, -1}, {75, 30, 2}, {10, 95, 0}, {-70, 60, -2}};
}

scene sample_scene() {
    scene sample = plate(facing_the_head(20, 6, -8), sample_targets());
    sample.noise = 2;
    return sample;
}

}  // namespace kv::tarsel::simulator
