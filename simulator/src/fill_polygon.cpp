// OpenCV's own fill takes in the pixels on its outline, which would shift the dot centres that
// the rendered scenes are there to measure.
#include "fill_polygon.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kv::tarsel::simulator {
namespace {

/// Coverage is exact along a scan line and sampled across them.
constexpr int scan_lines_per_pixel = 16;

/// The index of the first scan line at or below `y`, and at most `count`.
int first_line_from(double y, int count) {
    const double line = std::ceil((y + 0.5) * scan_lines_per_pixel - 0.5);
    return static_cast<int>(std::clamp<double>(line, 0, count));
}

/// Where an edge crosses a scan line. `x` counts from the left border of the canvas.
struct crossing {
    int line;
    double x;

    auto operator<=>(const crossing&) const = default;
};

/// Sorted by line and then from left to right, so each two in turn enclose a span.
std::vector<crossing> crossings_of(const polygon& outline, cv::Size canvas) {
    const int lines = canvas.height * scan_lines_per_pixel;
    std::vector<crossing> crossings;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const Eigen::Vector2d& a = outline[k];
        const Eigen::Vector2d& b = outline[(k + 1) % outline.size()];
        const int end = first_line_from(std::max(a.y(), b.y()), lines);
        for (int line = first_line_from(std::min(a.y(), b.y()), lines); line < end; ++line) {
            const double y = (line + 0.5) / scan_lines_per_pixel - 0.5;
            const double x = a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
            crossings.push_back({line, std::clamp<double>(x + 0.5, 0, canvas.width)});
        }
    }
    std::ranges::sort(crossings);
    return crossings;
}

}  // namespace

void fill_polygon(cv::Mat1f& canvas, const polygon& outline, float grey) {
    const std::vector<crossing> crossings = crossings_of(outline, canvas.size());

    // How the coverage changes from each pixel of a row to the next.
    std::vector<double> steps(canvas.cols + 2);
    const auto add_edge = [&](double x, double sign) {
        const int column = static_cast<int>(x);
        steps[column] += sign * (column + 1 - x) / scan_lines_per_pixel;
        steps[column + 1] += sign * (x - column) / scan_lines_per_pixel;
    };

    for (auto span = crossings.begin(); span != crossings.end();) {
        const int row = span->line / scan_lines_per_pixel;
        std::ranges::fill(steps, 0);
        for (; span != crossings.end() && span->line / scan_lines_per_pixel == row; span += 2) {
            add_edge(span[0].x, +1);
            add_edge(span[1].x, -1);
        }
        double coverage = 0;
        for (int column = 0; column < canvas.cols; ++column) {
            coverage += steps[column];
            float& pixel = canvas(row, column);
            pixel += static_cast<float>(coverage) * (grey - pixel);
        }
    }
}

}  // namespace kv::tarsel::simulator
