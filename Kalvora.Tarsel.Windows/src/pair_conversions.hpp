/// What each kind of request makes of its frame pair.
#pragma once

#include <vector>

#include "Kalvora/Tarsel/Interop/Records.hpp"
#include "frame_pair.hpp"
#include "tarsel/experimental/referenced_targets.hpp"
#include "tarsel/experimental/stereo_calibration.hpp"

namespace Kalvora::Tarsel::Interop {

std::vector<TargetInfo> ConvertToTargets(
    const std::vector<kv::tarsel::referenced_targets>& records);

/// Measures the pair.
Measurement ConvertToMeasurement(const kv::tarsel::stereo_calibration& calibration,
                                 const frame_pair& pair);

/// Looks for the calibration grid. If both frames show it, the one `TargetInfo` has its dots, the
/// dot in row i and column j at the location (15 i, 15 j, 0).
Measurement ConvertToCalibrationMeasurement(const frame_pair& pair);

/// The images alone, with eight empty `TargetInfo`.
Measurement ConvertToLaserProfile(const frame_pair& pair);

}  // namespace Kalvora::Tarsel::Interop
