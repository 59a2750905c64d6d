#pragma once

#include <Eigen/Core>

namespace kv::tarsel {

/// Not aligned, so that the records below have one layout whatever processor a host is built for.
template <int Rows, int Columns>
using row_major_matrix = Eigen::Matrix<double, Rows, Columns, Eigen::RowMajor | Eigen::DontAlign>;
using matrix3x3 = row_major_matrix<3, 3>;
using matrix3x4 = row_major_matrix<3, 4>;
using matrix1x8 = row_major_matrix<1, 8>;

/// The model of one camera, in pixels of its analysis image.
struct camera_calibration {
    matrix3x3 camera = matrix3x3::Zero();      ///< (fx 0 cx; 0 fy cy; 0 0 1)
    matrix1x8 distortion = matrix1x8::Zero();  ///< k1, k2, p1, p2, k3, k4, k5, k6
    matrix3x3 rotation = matrix3x3::Zero();    ///< from the camera's frame to the rectified one
    matrix3x4 projection = matrix3x4::Zero();  ///< from the rectified master frame to pixels
    double error = 0;                          ///< RMS re-projection error, pixels
};

/// The model of the camera pair. Lengths are in the unit of the grid it was calibrated with.
struct stereo_calibration {
    camera_calibration master;
    camera_calibration slave;
    double error = 0;                           ///< RMS re-projection error of the pair, pixels
    matrix3x3 fundamental = matrix3x3::Zero();  ///< slaveᵀ · F · master = 0, undistorted pixels
    int image_height = 2056;                    ///< rows of an analysis image
    int image_width = 1542;                     ///< columns of an analysis image
};

}  // namespace kv::tarsel
