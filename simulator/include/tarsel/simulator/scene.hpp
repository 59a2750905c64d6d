/// Printed cards in front of the head. Lengths are millimetres. Poses lead into the rectified
/// master frame, where the master is at the origin and z points away from the head.
///
/// No member is aligned, so the records have one layout whatever processor a host is built for.
#pragma once

#include <cstdint>
#include <vector>

#include <Eigen/Geometry>

namespace kv::tarsel::simulator {

/// A black frame and black dots on white paper. In the card's own frame the origin is the centre,
/// x points right, y up and z out of the printed side.
struct card {
    /// Width and height of the white area inside the frame.
    Eigen::Matrix<double, 2, 1, Eigen::DontAlign> window;
    double frame_width;
    double margin;  ///< bare paper around the frame
    double dot_diameter;
    std::vector<Eigen::Vector2d> dots;  ///< in the order in which they are recognised
};

card reference_card();
card target_card();
card grid_card();

struct placed_card {
    card print;
    Eigen::Transform<double, 3, Eigen::Isometry, Eigen::DontAlign> pose;
    bool hidden_from_master = false;
    bool hidden_from_slave = false;
};

struct scene {
    std::vector<placed_card> cards;  ///< a later card covers an earlier one
    double noise = 0;                ///< standard deviation of the pixel noise, grey levels
    std::uint64_t seed = 1;          ///< the same seed gives the same noise
};

/// The pose of a card that faces the built-in head where the cameras' axes cross, upright in both
/// images. It is then turned about its z axis, tilted about its x and y axes (all in degrees), and
/// moved by `shift` along the axes of the rectified frame.
Eigen::Isometry3d facing_the_head(double turn = 0, double tilt_x = 0, double tilt_y = 0,
                                  const Eigen::Vector3d& shift = Eigen::Vector3d::Zero());

/// A reference at `pose`, and a target at each of `targets`, which are in the reference's frame.
scene plate(const Eigen::Isometry3d& pose, const std::vector<Eigen::Vector3d>& targets);

/// Where the targets of `sample_scene` are, in its reference's frame.
std::vector<Eigen::Vector3d> sample_targets();

/// A tilted plate with a reference and six targets, under light noise.
scene sample_scene();

}  // namespace kv::tarsel::simulator
