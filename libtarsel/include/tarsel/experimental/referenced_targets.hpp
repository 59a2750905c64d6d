#pragma once

#include <vector>

#include <Eigen/Core>

namespace kv::tarsel {

/// A reference that both cameras saw, and the targets nearest to it.
///
/// Locations are in the reference's own frame and in the calibration's length unit; the other
/// members are pixels of the two analysis images. Each group of three runs in step.
struct referenced_targets {
    std::vector<Eigen::Vector3d> reference_locations;
    std::vector<Eigen::Vector2f> reference_master;
    std::vector<Eigen::Vector2f> reference_slave;

    std::vector<Eigen::Vector3d> target_locations;
    std::vector<Eigen::Vector2f> target_master;
    std::vector<Eigen::Vector2f> target_slave;
};

}  // namespace kv::tarsel
