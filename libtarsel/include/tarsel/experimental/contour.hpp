#pragma once

#include <utility>
#include <vector>

#include <Eigen/Core>

namespace kv::tarsel {

/// One boundary in an edge image, and its place in the nesting tree.
///
/// The links point into the vector that holds the whole tree, or are null. Move that vector or
/// pass it by reference: the links of a copy would still lead into the source.
struct contour {
    std::vector<Eigen::Vector2i> points;  ///< every boundary pixel, in boundary order
    contour* next = nullptr;
    contour* previous = nullptr;
    contour* first_child = nullptr;
    contour* parent = nullptr;
};

/// A contour that may be the printed frame of a pattern. Valid as long as its tree is.
struct quadrilateral_info {
    quadrilateral_info(const contour* frame, std::vector<Eigen::Vector2i> vertices)
        : quad_contour(frame), polygon(std::move(vertices)) {}

    const contour* quad_contour;
    std::vector<Eigen::Vector2i> polygon;  ///< the contour's convex approximation
};

/// The point count of a contour, which the logs call "Circ".
inline int circumference(const contour& boundary) {
    return static_cast<int>(boundary.points.size());
}

/// The contours directly inside `parent`, in the order of the tree.
inline std::vector<const contour*> children_of(const contour& parent) {
    std::vector<const contour*> children;
    for (const contour* child = parent.first_child; child; child = child->next) {
        children.push_back(child);
    }
    return children;
}

}  // namespace kv::tarsel
