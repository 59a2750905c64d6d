/*
 * Turns a list of measurements into the three parallel lists that the stereo solver takes: grid
 * points, master pixels and slave pixels, with one inner list per view. Each dot adds one element
 * to all three at the same position, and that position alone ties a pixel to its point. The
 * solver's result is converted to the host's records at the end.
 */
#include "CalibrateFactory.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "calibration_conversions.hpp"
#include "tarsel/experimental/compute_stereo_calibration.hpp"

namespace Kalvora::Tarsel::Interop {
namespace {

/// The reference samples of `view`, or none if it lacks a collection, as a laser view does.
std::vector<Sample> grid_samples(const Measurement& view) {
    std::vector<Sample> samples;
    if (!view.Targets()) return {};
    for (const TargetInfo& entry : *view.Targets()) {
        // One entry without a collection also discards the samples gathered so far, so the caller
        // sees the whole view as empty and refuses it.
        if (!entry.Reference()) return {};
        samples.insert(samples.end(), entry.Reference()->begin(), entry.Reference()->end());
    }
    return samples;
}

}  // namespace

StereoCalibrationPtr CalibrateFactory::Calibrate() const {
    kv::tarsel::object_views objects(measurements.size());
    kv::tarsel::image_views master(measurements.size()), slave(measurements.size());
    for (std::size_t i = 0; i < measurements.size(); ++i) {
        for (const Sample& dot : grid_samples(measurements[i])) {
            master[i].emplace_back(dot.Master().X(), dot.Master().Y());
            slave[i].emplace_back(dot.Slave().X(), dot.Slave().Y());
            objects[i].emplace_back(dot.Location().X(), dot.Location().Y(), dot.Location().Z());
        }
        if (objects[i].empty()) {
            throw std::invalid_argument("Measurement " + std::to_string(i) +
                                        " holds no calibration grid.");
        }
    }
    return ConvertToManaged(kv::tarsel::compute_stereo_calibration(objects, master, slave));
}

}  // namespace Kalvora::Tarsel::Interop
