/// A reference's own frame has its origin at dot 2 and the dots in the plane z = 0, with dot 5 on
/// the negative x axis and dot 3 on the negative y axis. So z points out of the printed side.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include <Eigen/Core>
#include <Eigen/LU>
#include <Eigen/SVD>

#include "tarsel/experimental/centroid.hpp"

namespace kv::tarsel {

/// Where the seven measured `dots` belong in the reference's frame: each on its axis or diagonal,
/// at its measured distance from dot 2. A reference may therefore be printed at any size.
inline std::vector<Eigen::Vector3d> reference_model(const std::vector<Eigen::Vector3d>& dots) {
    const auto squared = [&](int k) { return (dots[2] - dots[k]).squaredNorm(); };
    const auto axis = [&](int k) { return std::sqrt(squared(k)); };
    const auto diagonal = [&](int k) { return std::sqrt(squared(k) / 2); };
    return {{diagonal(0), diagonal(0), 0.0},
            {diagonal(1), -diagonal(1), 0.0},
            {0.0, 0.0, 0.0},
            {0.0, -axis(3), 0.0},
            {-diagonal(4), diagonal(4), 0.0},
            {-axis(5), 0.0, 0.0},
            {-diagonal(6), -diagonal(6), 0.0}};
}

/// The (R t; 0 1) that minimises Σ |R · measured[i] + t - model[i]|², where R is a rotation and
/// never a reflection (Kabsch). The lists are equally long and not empty. R is not unique for
/// points on one line.
inline Eigen::Matrix4d rigid_transform(const std::vector<Eigen::Vector3d>& measured,
                                       const std::vector<Eigen::Vector3d>& model) {
    const Eigen::Vector3d measured_centre = detail::centroid(measured);
    const Eigen::Vector3d model_centre = detail::centroid(model);
    Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
    for (std::size_t i = 0; i < measured.size(); ++i) {
        covariance += (measured[i] - measured_centre) * (model[i] - model_centre).transpose();
    }

    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(covariance,
                                                Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::Matrix3d unmirror = Eigen::Matrix3d::Identity();
    unmirror(2, 2) = (svd.matrixV() * svd.matrixU().transpose()).determinant();
    const Eigen::Matrix3d rotation = svd.matrixV() * unmirror * svd.matrixU().transpose();

    Eigen::Matrix4d transform = Eigen::Matrix4d::Identity();
    transform.topLeftCorner<3, 3>() = rotation;
    transform.topRightCorner<3, 1>() = model_centre - rotation * measured_centre;
    return transform;
}

}  // namespace kv::tarsel
