/// Calibrations between the host's records and those of the analysis.
#pragma once

#include <algorithm>
#include <memory>

#include "Kalvora/Tarsel/Interop/Calibration.hpp"
#include "tarsel/experimental/stereo_calibration.hpp"

namespace Kalvora::Tarsel::Interop {

template <int m, int n>
std::shared_ptr<Matrix<m, n>> ToManaged(const kv::tarsel::row_major_matrix<m, n>& matrix) {
    auto copy = std::make_shared<Matrix<m, n>>();
    std::copy_n(matrix.data(), m * n, &copy->GetNativePointerUnsafe());
    return copy;
}

template <int m, int n>
kv::tarsel::row_major_matrix<m, n> to_eigen(const Matrix<m, n>& matrix) {
    return kv::tarsel::row_major_matrix<m, n>(&matrix.GetNativePointerUnsafe());
}

/// The built-in calibration for null. The errors of a host's calibration are not carried over.
/// @throws std::invalid_argument if a camera or a matrix is missing.
kv::tarsel::stereo_calibration to_unmanaged(const StereoCalibrationPtr& calibration);

StereoCalibrationPtr ConvertToManaged(const kv::tarsel::stereo_calibration& calibration);

}  // namespace Kalvora::Tarsel::Interop
