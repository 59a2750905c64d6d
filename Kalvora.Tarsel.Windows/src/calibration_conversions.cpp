/*
 * Translates a calibration between the host's shared records and the plain structs of the
 * analysis, matrix by matrix. On the way in, `to_unmanaged` passes the parts through `required`
 * before it reads them, so a gap ends in an exception that names it. On the way out,
 * `ConvertToManaged` allocates new records and takes the errors along.
 */
#include "calibration_conversions.hpp"

#include <stdexcept>
#include <string>

#include "tarsel/experimental/default_calibration.hpp"

namespace Kalvora::Tarsel::Interop {
namespace {

using kv::tarsel::camera_calibration;
using kv::tarsel::stereo_calibration;

template <typename Part>
const Part& required(const std::shared_ptr<Part>& part, const std::string& name) {
    // A master camera without its distortion is reported as "MasterCamera.Distortion is null."
    if (!part) throw std::invalid_argument("The calibration is incomplete: " + name + " is null.");
    return *part;
}

camera_calibration native_camera(const std::shared_ptr<const CameraCalibration>& record,
                                 const std::string& name) {
    const CameraCalibration& camera = required(record, name);
    // Braced initialisers are evaluated in order, so of several missing matrices the first in this
    // list is reported.
    return {.camera = to_eigen(required(camera.Camera(), name + ".Camera")),
            .distortion = to_eigen(required(camera.Distortion(), name + ".Distortion")),
            .rotation = to_eigen(required(camera.Rotation(), name + ".Rotation")),
            .projection = to_eigen(required(camera.Projection(), name + ".Projection"))};
}

std::shared_ptr<CameraCalibration> host_camera(const camera_calibration& camera) {
    return std::make_shared<CameraCalibration>(
        ToManaged(camera.camera), ToManaged(camera.distortion), ToManaged(camera.rotation),
        ToManaged(camera.projection), camera.error);
}

}  // namespace

stereo_calibration to_unmanaged(const StereoCalibrationPtr& calibration) {
    // Only null gets the default. A calibration with gaps is not filled up from it, but throws
    // below.
    if (!calibration) return kv::tarsel::get_default_calibration();
    return {.master = native_camera(calibration->MasterCamera(), "MasterCamera"),
            .slave = native_camera(calibration->SlaveCamera(), "SlaveCamera"),
            .fundamental = to_eigen(required(calibration->Fundamental(), "Fundamental"))};
}

StereoCalibrationPtr ConvertToManaged(const stereo_calibration& calibration) {
    return std::make_shared<StereoCalibration>(
        host_camera(calibration.master), host_camera(calibration.slave),
        ToManaged(calibration.fundamental), calibration.error);
}

}  // namespace Kalvora::Tarsel::Interop
