#pragma once

#include <vector>

#include "Kalvora/Tarsel/Interop/Calibration.hpp"
#include "Kalvora/Tarsel/Interop/Records.hpp"

namespace Kalvora::Tarsel::Interop {

/// A calibration request. Each measurement is one view, made of the reference samples of all its
/// `TargetInfo`.
struct CalibrateFactory {
    std::vector<Measurement> measurements;

    /// @throws std::invalid_argument if a view has no samples, or lacks a collection.
    /// @throws std::exception if the views do not suffice.
    StereoCalibrationPtr Calibrate() const;
};

}  // namespace Kalvora::Tarsel::Interop
