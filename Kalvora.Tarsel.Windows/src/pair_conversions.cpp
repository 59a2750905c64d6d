/*
 * Makes a `Measurement` from a frame pair in three ways: by measuring targets, by looking for the
 * calibration grid, or with no analysis at all. The first two turn the frames upright for the
 * analysis and bring its findings into the form of `referenced_targets`, which `ConvertToTargets`
 * translates for the host. All three end in `measurement_of`, which adds the images and the time.
 */
#include "pair_conversions.hpp"

#include <cstddef>
#include <memory>
#include <utility>

#include "frame_conversions.hpp"
#include "kv/query.hpp"
#include "tarsel/experimental/find_calibration_pattern.hpp"
#include "tarsel/experimental/identify_3d_targets_in_reference.hpp"

namespace Kalvora::Tarsel::Interop {
namespace {

using kv::tarsel::referenced_targets;

IReadOnlyCollection<Sample> samples_of(const std::vector<Eigen::Vector2f>& master,
                                       const std::vector<Eigen::Vector2f>& slave,
                                       const std::vector<Eigen::Vector3d>& locations) {
    auto samples = std::make_shared<std::vector<Sample>>();
    // The three lists run in parallel, and `locations` sets the count. The other two must be at
    // least as long, as the indexing is unchecked.
    for (std::size_t j = 0; j < locations.size(); ++j) {
        samples->push_back({{master[j].x(), master[j].y()},
                            {slave[j].x(), slave[j].y()},
                            {locations[j].x(), locations[j].y(), locations[j].z()}});
    }
    return samples;
}

std::vector<Eigen::Vector3d> grid_locations() {
    constexpr double pitch = 15;  // millimetres, which makes them the unit of every calibration
    std::vector<Eigen::Vector3d> locations;
    // Goes row by row, and the dots found must come in the same order, because `samples_of`
    // matches them by index. Row 1, column 2 gives (15, 30, 0).
    for (int i = 0; i < kv::tarsel::grid_rows; ++i) {
        for (int j = 0; j < kv::tarsel::grid_columns; ++j) {
            locations.emplace_back(pitch * i, pitch * j, 0);
        }
    }
    return locations;
}

Measurement measurement_of(const frame_pair& pair, std::vector<TargetInfo> targets) {
    const auto& [master, slave] = pair;
    // The host gets its own copies, since the pixels of a kept frame are shared and must not
    // change. They are in the camera's orientation, not turned upright as for the analysis. The
    // master's time stands for the pair.
    return {ConvertToBitmapImage(copy_pixels(master)), ConvertToBitmapImage(copy_pixels(slave)),
            ConvertToDateTime(master.timestamp),
            std::make_shared<std::vector<TargetInfo>>(std::move(targets))};
}

}  // namespace

std::vector<TargetInfo> ConvertToTargets(const std::vector<referenced_targets>& records) {
    // No records give an empty list, which reaches the host as such and not as null.
    return kv::from(records).select([](const referenced_targets& record) {
        return TargetInfo(
            samples_of(record.reference_master, record.reference_slave, record.reference_locations),
            samples_of(record.target_master, record.target_slave, record.target_locations));
    });
}

Measurement ConvertToMeasurement(const kv::tarsel::stereo_calibration& calibration,
                                 const frame_pair& pair) {
    const auto& [master, slave] = pair;
    const auto records = kv::tarsel::identify_3d_targets_in_reference(
        upright_master(master), upright_slave(slave), calibration);
    return measurement_of(pair, ConvertToTargets(records));
}

Measurement ConvertToCalibrationMeasurement(const frame_pair& pair) {
    const auto& [master, slave] = pair;
    const auto master_grids =
        kv::tarsel::find_calibration_pattern(upright_master(master)).references;
    const auto slave_grids = kv::tarsel::find_calibration_pattern(upright_slave(slave)).references;

    std::vector<referenced_targets> records;
    // Exactly one grid in each frame is needed, because nothing here could tell which of several
    // belong together. Otherwise the result has its images but no targets, and no error is raised.
    if (master_grids.size() == 1 && slave_grids.size() == 1) {
        // The target lists of this record stay empty, so the host gets an empty collection for
        // them.
        referenced_targets& grid = records.emplace_back();
        grid.reference_master = master_grids.front().dots;
        grid.reference_slave = slave_grids.front().dots;
        grid.reference_locations = grid_locations();
    }
    return measurement_of(pair, ConvertToTargets(records));
}

Measurement ConvertToLaserProfile(const frame_pair& pair) {
    // Finds nothing in the images, so the work is just that of copying them.
    return measurement_of(pair, std::vector<TargetInfo>(8));
}

}  // namespace Kalvora::Tarsel::Interop
