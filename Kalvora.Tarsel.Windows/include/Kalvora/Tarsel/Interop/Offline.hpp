#pragma once

#include <vector>

#include "Kalvora/Tarsel/Interop/Calibration.hpp"
#include "Kalvora/Tarsel/Interop/Records.hpp"

namespace Kalvora::Tarsel::Interop {

/// Measures stored image pairs, without cameras.
class Offline {
public:
    /// Measures "master.png" and "slave.png" of the folder `iImagePath` on the caller's thread.
    /// Both files must come upright by a quarter turn counter-clockwise, so a live master frame
    /// needs a half turn before it is saved. It is taken on trust that they are whole frames of
    /// the calibrated head, neither scaled nor swapped.
    ///
    /// The result is empty if nothing was measured, as in a pair with a reference but no target.
    /// If that is because of a failure, such as a null or empty path or an unusable calibration, a
    /// line on standard error gives the cause.
    /// @throws std::invalid_argument if the calibration lacks a part.
    std::vector<TargetInfo> ConvertFilesToMeasurement(const StereoCalibrationPtr& calibration,
                                                      const char* iImagePath) const;
};

}  // namespace Kalvora::Tarsel::Interop
