/// The exposure of the camera pair: master first, and no word of a camera that refuses.
#pragma once

#include "ids/driver.hpp"

namespace Kalvora::Tarsel::Interop {

inline void set_exposure_value(kv::ids::handle_type master, kv::ids::handle_type slave,
                               double value) {
    for (const auto handle : {master, slave}) {
        kv::ids::sdk()->is_Exposure(handle, kv::ids::exposure_command::set, &value, sizeof value);
    }
}

inline void set_reference_auto_exposure(kv::ids::handle_type master, kv::ids::handle_type slave,
                                        int value) {
    double reference = value;
    for (const auto handle : {master, slave}) {
        kv::ids::sdk()->is_SetAutoParameter(handle, kv::ids::auto_parameter::set_reference,
                                            &reference, nullptr);
    }
}

/// The last reference that could be read, truncated, or 0.
inline int get_reference_auto_exposure(kv::ids::handle_type master, kv::ids::handle_type slave) {
    double reference = 0;
    for (const auto handle : {master, slave}) {
        kv::ids::sdk()->is_SetAutoParameter(handle, kv::ids::auto_parameter::get_reference,
                                            &reference, nullptr);
    }
    return static_cast<int>(reference);
}

}  // namespace Kalvora::Tarsel::Interop
