/// The calibration records. They share the matrices and records that they are given, and do not
/// check them: a calibration with a part missing is refused when it is used.
#pragma once

#include <memory>
#include <utility>

#include "Kalvora/Tarsel/Interop/Matrices.hpp"

namespace Kalvora::Tarsel::Interop {

/// The model of one camera, in pixels of its upright image.
class CameraCalibration {
public:
    CameraCalibration(std::shared_ptr<Matrix3x3d> camera, std::shared_ptr<Matrix1x8d> distortion,
                      std::shared_ptr<Matrix3x3d> rotation, std::shared_ptr<Matrix3x4d> projection,
                      double error)
        : camera_(std::move(camera)),
          distortion_(std::move(distortion)),
          rotation_(std::move(rotation)),
          projection_(std::move(projection)),
          error_(error) {}

    /// (fx 0 cx; 0 fy cy; 0 0 1)
    const std::shared_ptr<Matrix3x3d>& Camera() const { return camera_; }
    /// k1, k2, p1, p2, k3, k4, k5, k6
    const std::shared_ptr<Matrix1x8d>& Distortion() const { return distortion_; }
    /// From the camera's own frame to the rectified one.
    const std::shared_ptr<Matrix3x3d>& Rotation() const { return rotation_; }
    /// From the rectified master frame to this camera's rectified pixels.
    const std::shared_ptr<Matrix3x4d>& Projection() const { return projection_; }
    /// RMS re-projection error of this camera alone, pixels.
    double Error() const { return error_; }

private:
    std::shared_ptr<Matrix3x3d> camera_;
    std::shared_ptr<Matrix1x8d> distortion_;
    std::shared_ptr<Matrix3x3d> rotation_;
    std::shared_ptr<Matrix3x4d> projection_;
    double error_;
};

/// The model of the camera pair. To store one, keep each matrix's `ToArray`; `FromArray` and the
/// two constructors rebuild it.
class StereoCalibration {
public:
    StereoCalibration(std::shared_ptr<const CameraCalibration> masterCamera,
                      std::shared_ptr<const CameraCalibration> slaveCamera,
                      std::shared_ptr<Matrix3x3d> fundamental, double error)
        : master_(std::move(masterCamera)),
          slave_(std::move(slaveCamera)),
          fundamental_(std::move(fundamental)),
          error_(error) {}

    const std::shared_ptr<const CameraCalibration>& MasterCamera() const { return master_; }
    const std::shared_ptr<const CameraCalibration>& SlaveCamera() const { return slave_; }
    /// slaveᵀ · F · master = 0 for the undistorted pixels of one point.
    const std::shared_ptr<Matrix3x3d>& Fundamental() const { return fundamental_; }
    /// RMS re-projection error of the pair, pixels. A small one does not prove the calibration:
    /// twelve identical views gave 0.039 and measured 2.6 mm off. Check it on a known length.
    double Error() const { return error_; }

private:
    std::shared_ptr<const CameraCalibration> master_;
    std::shared_ptr<const CameraCalibration> slave_;
    std::shared_ptr<Matrix3x3d> fundamental_;
    double error_;
};

/// Where one is asked for, null stands for the head's built-in calibration.
using StereoCalibrationPtr = std::shared_ptr<const StereoCalibration>;

}  // namespace Kalvora::Tarsel::Interop
