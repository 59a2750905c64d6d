/*
 * Opens the listed cameras, picks at most two of them by id, and configures those. Ownership does
 * the closing: a camera that is not picked goes with its last shared pointer. The driver's answers
 * to the settings are not looked at.
 */
#include "camera_discovery.hpp"

#include <cstdint>

#include "ids/camera_list.hpp"
#include "kv/query.hpp"

namespace Kalvora::Tarsel::Interop {
namespace {

/// A camera that refuses any of this is used all the same.
void configure(kv::ids::handle_type handle) {
    const auto sdk = kv::ids::sdk();
    std::int32_t hundred = 100;
    double zero = 0.0;
    double exposure = 0.5;
    sdk->setup_309(handle);
    sdk->setup_17(handle, 11);
    sdk->setup_215(handle, 1, 0, 0, 0);
    sdk->setup_363(handle, 0);
    sdk->setup_514(handle, 6, &hundred, sizeof hundred);
    sdk->is_SetAutoParameter(handle, kv::ids::auto_parameter::setup_8802, &zero, nullptr);
    sdk->is_Exposure(handle, kv::ids::exposure_command::set, &exposure, sizeof exposure);
}

}  // namespace

camera_ptr make_camera(const kv::ids::_UEYE_CAMERA_INFO& entry) {
    return std::make_shared<kv::ids::camera>(entry);
}

bool is_master_camera(const camera_ptr& camera) {
    return camera->id() == 3;
}

bool is_slave_camera(const camera_ptr& camera) {
    return camera->id() == 1;
}

std::vector<camera_ptr> get_cameras_native() {
    std::vector<camera_ptr> all = kv::ids::camera_list().select(make_camera);
    std::vector<camera_ptr> found{kv::from(all).where(is_master_camera).last_or_default(nullptr),
                                  kv::from(all).where(is_slave_camera).last_or_default(nullptr)};
    // `found` has its own shares, so this lets go of just the cameras that were not picked, before
    // the others are configured.
    all.clear();

    // Without a camera 3 the slave moves to index 0, so callers must go by the id, not the
    // position.
    std::erase(found, nullptr);
    for (const camera_ptr& camera : found) configure(camera->handle());
    return found;
}

}  // namespace Kalvora::Tarsel::Interop
