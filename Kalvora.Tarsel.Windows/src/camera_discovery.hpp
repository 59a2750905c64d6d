#pragma once

#include <memory>
#include <vector>

#include "ids/camera.hpp"

namespace Kalvora::Tarsel::Interop {

/// Queries copy their elements, hence a shared pointer. After discovery each camera has one owner.
using camera_ptr = std::shared_ptr<kv::ids::camera>;

camera_ptr make_camera(const kv::ids::_UEYE_CAMERA_INFO& entry);
bool is_master_camera(const camera_ptr& camera);
bool is_slave_camera(const camera_ptr& camera);

/// The master and then the slave, as far as they are attached, open and configured. Of several
/// cameras with one id, the last listed is taken. All others are closed again, and so is every
/// camera if listing or opening throws.
std::vector<camera_ptr> get_cameras_native();

}  // namespace Kalvora::Tarsel::Interop
