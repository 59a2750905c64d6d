/*
 * Loads a stored scene from its folder: two greyscale images, turned a quarter counterclockwise,
 * and a text table of true positions. Each table row goes into the record of its reference, as a
 * dot or as a target.
 */
#include "testing/stored_scenes.hpp"

#include <fstream>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>

namespace kv::tarsel::test {
namespace {

analysis_image read_upright(const std::filesystem::path& file) {
    cv::Mat upright;
    cv::rotate(cv::imread(file, cv::IMREAD_GRAYSCALE), upright, cv::ROTATE_90_COUNTERCLOCKWISE);
    return to_analysis_image(upright);
}

std::vector<referenced_targets> read_truth(const std::filesystem::path& file) {
    std::ifstream table(file);
    std::string heading, kind;
    // Skips the column titles, and also catches a file that is missing or empty.
    if (!std::getline(table, heading)) throw std::runtime_error("Cannot read " + file.string());

    std::vector<referenced_targets> truth;
    std::size_t reference = 0, index = 0;
    Eigen::Vector2f master, slave;
    Eigen::Vector3d location;
    while (table >> reference >> kind >> index >> master.x() >> master.y() >> slave.x() >>
           slave.y() >> location.x() >> location.y() >> location.z()) {
        // Makes `back()` the record of this row's reference: rows for 0, 0, 1 give sizes 1, 1, 2.
        // Rows must therefore be sorted by reference, because a lower number after a higher one
        // would cut off records already filled. A number left out gets an empty record.
        truth.resize(reference + 1);
        referenced_targets& record = truth.back();
        const bool dot = kind == "dot";
        (dot ? record.reference_master : record.target_master).push_back(master);
        (dot ? record.reference_slave : record.target_slave).push_back(slave);
        (dot ? record.reference_locations : record.target_locations).push_back(location);
    }
    return truth;
}

}  // namespace

std::filesystem::path folder_of(const std::string& scene) {
    return std::filesystem::path(TARSEL_SCENES) / scene;
}

stored_scene load_scene(const std::string& scene) {
    const std::filesystem::path folder = folder_of(scene);
    return {read_upright(folder / "master.png"), read_upright(folder / "slave.png"),
            read_truth(folder / "expected.txt")};
}

}  // namespace kv::tarsel::test
