/// The image pairs of testing/scenes and their true geometry.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "tarsel/experimental/analysis_image.hpp"
#include "tarsel/experimental/referenced_targets.hpp"

namespace kv::tarsel::test {

// `truth` is indexed by reference number. Within a record, entry i of the master, slave and
// location lists describes the same point.
struct stored_scene {
    analysis_image master;
    analysis_image slave;
    std::vector<referenced_targets> truth;
};

inline const std::vector<std::string> measurement_scenes{
    "one-reference", "two-references", "crowded", "hidden-target", "hidden-reference"};

std::filesystem::path folder_of(const std::string& scene);

// Throws a std::runtime_error if the table of true geometry cannot be read.
stored_scene load_scene(const std::string& scene);

}  // namespace kv::tarsel::test
