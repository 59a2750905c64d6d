/*
 * Draws a scene of flat printed cards as two grey 8-bit pictures, one for each camera of a stereo
 * pair. A card's shapes start as outlines in its own plane, are placed in the rectified master
 * frame by its pose, and then go through the camera's projection and lens distortion to
 * fill_polygon. Shapes are painted over one another in list order, with no depth test, so a later
 * card covers an earlier one. Blur and noise come last, on the finished canvas.
 */
#include "tarsel/simulator/render.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Eigen/LU>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "fill_polygon.hpp"

namespace kv::tarsel::simulator {
namespace {

constexpr float ink = 30;
constexpr float background = 150;
constexpr float paper = 215;
constexpr double blur_sigma = 0.7;  // pixels

/// Vertices to a circle and to each side of a rectangle: the lens bends straight edges too.
constexpr int vertices_per_curve = 64;

// Each side adds its starting corner and 63 points towards the next corner, which opens the
// following side, so no vertex is doubled. A side of length 64 is cut into steps of 1.
polygon rectangle(const Eigen::Vector2d& size) {
    const Eigen::Vector2d half = size / 2;
    const polygon corners{half, {-half.x(), half.y()}, -half, {half.x(), -half.y()}};
    polygon outline;
    for (int side = 0; side < 4; ++side) {
        const Eigen::Vector2d step = (corners[(side + 1) % 4] - corners[side]) / vertices_per_curve;
        for (int k = 0; k < vertices_per_curve; ++k) outline.push_back(corners[side] + k * step);
    }
    return outline;
}

polygon circle(const Eigen::Vector2d& centre, double diameter) {
    polygon outline;
    for (int k = 0; k < vertices_per_curve; ++k) {
        const double angle = 2 * std::numbers::pi * k / vertices_per_curve;
        outline.push_back(centre +
                          diameter / 2 * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
    }
    return outline;
}

std::vector<Eigen::Vector3d> in_space(const polygon& points, const Eigen::Isometry3d& pose) {
    std::vector<Eigen::Vector3d> placed;
    for (const Eigen::Vector2d& point : points) {
        placed.push_back(pose * Eigen::Vector3d(point.x(), point.y(), 0));
    }
    return placed;
}

/// From the rectified master frame into the camera's own.
Eigen::Isometry3d view_of(const camera_calibration& camera) {
    Eigen::Isometry3d view = Eigen::Isometry3d::Identity();
    view.linear() = camera.rotation.transpose();
    // Eigen's translate multiplies from the right, so a point is first shifted by the camera's
    // position and then rotated.
    return view.translate(-position_of(camera));
}

void draw_card(cv::Mat1f& canvas, const placed_card& placed, const camera_calibration& camera) {
    const card& print = placed.print;
    const Eigen::Vector2d frame = print.window.array() + 2 * print.frame_width;
    const polygon sheet = rectangle(frame.array() + 2 * print.margin);
    const auto is_behind = [](const Eigen::Vector3d& point) { return point.z() <= 0; };
    // Projection divides by depth, so a card with even one sheet vertex at or behind the camera's
    // plane is left out whole. The frame and the window lie within the sheet, so this one test
    // covers them too.
    if (std::ranges::any_of(in_space(sheet, view_of(camera) * placed.pose), is_behind)) return;

    const auto paint = [&](const polygon& shape, float grey) {
        fill_polygon(canvas, project(in_space(shape, placed.pose), camera), grey);
    };
    paint(sheet, paper);
    // The print is on the side that the card's +z axis points to. From the other side the card
    // shows as a blank sheet.
    const bool shows_its_back = (placed.pose.inverse() * position_of(camera)).z() <= 0;
    if (shows_its_back) return;
    paint(rectangle(frame), ink);
    paint(rectangle(print.window), paper);
    for (const Eigen::Vector2d& dot : print.dots) paint(circle(dot, print.dot_diameter), ink);
}

// Noise is added after the blur, so it stays independent from pixel to pixel. The conversion to 8
// bits rounds and clamps: 250 with a grain of 9 becomes 255.
cv::Mat expose(cv::Mat1f canvas, double noise, cv::RNG& random) {
    cv::GaussianBlur(canvas, canvas, {}, blur_sigma);
    if (noise > 0) {
        cv::Mat1f grain(canvas.size());
        random.fill(grain, cv::RNG::NORMAL, 0, noise);
        canvas += grain;
    }
    return cv::Mat1b(canvas);
}

}  // namespace

std::array<cv::Mat, 2> render_mats(const scene& world, const stereo_calibration& calibration) {
    cv::RNG random(world.seed);
    const auto photograph = [&](const camera_calibration& camera, bool placed_card::*hidden) {
        cv::Mat1f canvas(calibration.image_height, calibration.image_width, background);
        for (const placed_card& placed : world.cards) {
            if (!(placed.*hidden)) draw_card(canvas, placed, camera);
        }
        return expose(canvas, world.noise, random);
    };
    // Both pictures draw on one generator and the braces evaluate in order, master first, so the
    // same scene and seed repeat the same noise.
    return {photograph(calibration.master, &placed_card::hidden_from_master),
            photograph(calibration.slave, &placed_card::hidden_from_slave)};
}

std::vector<Eigen::Vector2d> project(const std::vector<Eigen::Vector3d>& points,
                                     const camera_calibration& camera) {
    if (points.empty()) return {};
    const Eigen::Isometry3d view = view_of(camera);
    std::vector<cv::Point3d> in_view;
    for (const Eigen::Vector3d& point : points) {
        const Eigen::Vector3d p = view * point;
        in_view.emplace_back(p.x(), p.y(), p.z());
    }

    std::vector<cv::Point2d> projected;
    // The points are in the camera's frame already, hence the zero rotation and translation.
    cv::projectPoints(in_view, cv::Vec3d(), cv::Vec3d(), cv::Matx33d(camera.camera.data()),
                      cv::Vec<double, 8>(camera.distortion.data()), projected);
    std::vector<Eigen::Vector2d> pixels;
    for (const cv::Point2d& pixel : projected) pixels.emplace_back(pixel.x, pixel.y);
    return pixels;
}

std::vector<Eigen::Vector3d> dots_of(const placed_card& placed) {
    return in_space(placed.print.dots, placed.pose);
}

// The fourth column is -K times the position, so undoing K and the sign gives it back. With a
// focal length of 2000 and a fourth column of (-200000, 0, 0), the position is (100, 0, 0).
Eigen::Vector3d position_of(const camera_calibration& camera) {
    // projection = K · (I | -position)
    return -camera.projection.leftCols<3>().inverse() * camera.projection.col(3);
}

}  // namespace kv::tarsel::simulator
