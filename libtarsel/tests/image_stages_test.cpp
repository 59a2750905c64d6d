/*
 * Checks the image stages one at a time on small synthetic input: filters, contour tree,
 * dark-pixel centroid, ellipse and quad tests, and the order of frame corners. The filters are
 * compared with plain OpenCV calls, the later stages with values worked out by hand. Many cases
 * sit just on either side of a limit and so pin both its value and whether it is inclusive. Two
 * tests capture printed output, which makes the wording of the log part of the checked behaviour.
 */
#include <gmock/gmock.h>

#include "tarsel/experimental/find_quads.hpp"
#include "tarsel/experimental/frame_corners.hpp"
#include "tarsel/experimental/image_extract_contours.hpp"
#include "tarsel/experimental/image_filters.hpp"
#include "tarsel/experimental/weighted_centroid.hpp"
#include "testing/support.hpp"
#include "traced_shapes.hpp"

namespace kv::tarsel::test {
namespace {

using Eigen::Vector2f;
using Eigen::Vector2i;
using testing::ElementsAre;
using testing::StartsWith;

TEST(Filters, GiveThePixelsOfThePlainCallsAtAnySize) {
    for (const cv::Size size : {cv::Size(1, 1), {40, 2}, {3, 300}, {97, 131}, {515, 1031}}) {
        cv::Mat1b image(size);
        cv::randu(image, 0, 256);
        // An even size must act as the next odd one, since OpenCV's median takes odd sizes only:
        // 12 goes with 13, 10 with 11 and 2 with 3, while 11 stays 11.
        for (const auto& [median, odd_median, diameter, odd_diameter] :
             {std::array{12, 13, 10, 11}, {2, 3, 7, 7}, {11, 11, 5, 5}}) {
            SCOPED_TRACE(testing::Message() << size << ", median " << median);
            cv::Mat blurred, smoothed, edge_image;
            cv::medianBlur(image, blurred, odd_median);
            cv::bilateralFilter(blurred, smoothed, odd_diameter, 150, 150);
            cv::Canny(smoothed, edge_image, 40, 120, 5);
            // An empty kernel stands for OpenCV's 3 x 3 square. The upper Canny limit above is 3 ·
            // 40 = 120; `edges` is handed only the 40.
            cv::morphologyEx(edge_image, edge_image, cv::MORPH_CLOSE, cv::Mat());

            const analysis_image ours = smooth(to_analysis_image(image), median, diameter, 150);
            EXPECT_TRUE(ours == to_analysis_image(smoothed));
            EXPECT_TRUE(edges(ours, 40, 5, 1) == to_analysis_image(edge_image));
        }
    }
}

TEST(Contours, FormALinkedTreeThatSurvivesAMove) {
    analysis_image image = analysis_image::Zero(40, 60);
    EXPECT_TRUE(image_extract_contours(image).empty());
    image.block(2, 4, 30, 50).setConstant(255);
    image.block(6, 8, 22, 42).setZero();
    image.block(10, 12, 5, 5).setConstant(255);
    image.block(10, 30, 5, 5).setConstant(255);

    std::vector<contour> tree;
    // Assigning to an existing vector moves the buffer. The links are raw pointers to elements, so
    // they stay valid only because the elements keep their addresses; a copy would still point
    // into the old tree.
    tree = image_extract_contours(image);
    ASSERT_EQ(tree.size(), 4u);
    const contour& ring = tree[0];
    EXPECT_EQ(bounding_rect(ring.points), cv::Rect(4, 2, 50, 30));
    // The outline runs through pixel centres, so 50 x 30 pixels enclose 49 · 29.
    EXPECT_EQ(contour_area(ring.points), 49 * 29);
    EXPECT_EQ(approx_polygon(ring.points).size(), 4u);
    EXPECT_FALSE(ring.parent || ring.next || ring.previous);
    EXPECT_THAT(children_of(ring), ElementsAre(&tree[1]));
    // Levels alternate between outer borders and holes: tree[1] is the hole in the ring, and the
    // two squares inside it are its children.
    EXPECT_THAT(children_of(tree[1]), ElementsAre(&tree[2], &tree[3]));
    EXPECT_EQ(tree[3].previous, &tree[2]);
    EXPECT_EQ(tree[3].parent, &tree[1]);
}

TEST(WeightedCentroid, WeighsDarknessAgainstTheBrightestCorner) {
    analysis_image image = analysis_image::Constant(20, 20, 200);
    const cv::Rect box(10, 5, 4, 3);
    // Nothing is darker than the corners, so the box centre comes back: (10 + 3 / 2, 5 + 2 / 2).
    EXPECT_EQ(weighted_centroid(box, image), Vector2f(11.5, 6));

    image(6, 11) = 50;   // weighs 150
    image(7, 13) = 150;  // a darker corner, weighs 50
    image(5, 12) = 255;  // brighter than the paper, weighs nothing
    // Relative to the box, the weights 150 at (1, 1) and 50 at (3, 2) give (300, 250) / 200 =
    // (1.5, 1.25). The bright pixel is not a corner, so the paper level stays at 200.
    EXPECT_EQ(weighted_centroid(box, image), Vector2f(11.5, 6.25));
}

TEST(IsEllipse, AcceptsLessThanItLogsAsFound) {
    const scoped_value logging(RecognizeReferenceOutput, true);
    // A polygon on a circle has (n / 2π) · sin(2π / n) of its area.
    const struct {
        int vertices;
        bool accepted;
        const char* line;
    } cases[] = {{40, true, ">>>>>>>>>> Ellipse Found: 1.00"},
                 {7, true, ">>>>>>>>>> Ellipse Found: 1.14"},
                 {6, false, "XXXXXXXXXX Ellipse NOT Found: 1.2"}};
    // The logged number is the circle's area over the polygon's, 1.148 for seven vertices and
    // 1.209 for six. Only its leading digits are compared.
    for (const auto& each : cases) {
        const auto points = regular_polygon(each.vertices, 2000);
        EXPECT_THAT(output_of([&] { EXPECT_EQ(is_ellipse(points), each.accepted); }),
                    StartsWith(each.line));
    }

    // Without one vertex the ratio falls between those two cases: it is logged as found and still
    // rejected, so a log line alone does not tell the result.
    auto near_miss = regular_polygon(8, 2000);
    near_miss.erase(near_miss.begin());  // π / (3 sin 45° + 1 / 2) = 1.198
    EXPECT_THAT(output_of([&] { EXPECT_FALSE(is_ellipse(near_miss)); }),
                StartsWith(">>>>>>>>>> Ellipse Found: 1.19"));
}

TEST(FindQuads, KeepsConvexContoursWithinTheLimitsOfItsMode) {
    const struct {
        int mode, vertices, length;
        bool kept;
    } cases[] = {{1, 4, 150, false}, {1, 4, 151, true},  {1, 4, 19999, true}, {1, 4, 20000, false},
                 {2, 4, 150, false}, {2, 4, 3499, true}, {2, 4, 3500, false}, {3, 4, 25, false},
                 {3, 4, 26, true},   {3, 4, 799, true},  {3, 4, 800, false},  {3, 3, 600, false},
                 {1, 6, 600, true},  {1, 8, 600, false}, {2, 8, 600, true}};
    // The polygon has the same size in each case, so only the mode, the vertex count and the
    // number of traced points can change the verdict. Both length limits are exclusive: mode 3
    // drops 25 and 800 points but keeps 26 and 799.
    for (const auto& [mode, vertices, length, kept] : cases) {
        const std::vector<contour> contours{traced(regular_polygon(vertices, 500), length)};
        EXPECT_EQ(find_quads(contours, mode).size(), kept ? 1u : 0u)
            << "mode " << mode << ", " << vertices << " vertices, " << length << " points";
    }
    EXPECT_THROW(find_quads({}, 4), std::invalid_argument);
}

TEST(FindQuads, LogsItsVerdictOnEachContour) {
    const scoped_value logging(RecognizeReferenceOutput, true);
    // One contour for each way out, in the order of the checks: too few points, too few vertices,
    // a dart that has four vertices but is not convex, and a good square.
    const std::vector<contour> contours{traced(regular_polygon(4, 100), 40),
                                        traced(regular_polygon(3, 100), 300),
                                        traced({{0, 0}, {200, 100}, {0, 200}, {90, 100}}, 400),
                                        traced(regular_polygon(4, 100), 200)};
    // The quad points at the caller's contour instead of holding a copy, so `contours` must
    // outlive the quads.
    EXPECT_EQ(
        output_of([&] { EXPECT_EQ(find_quads(contours, 2).at(0).quad_contour, &contours[3]); }),
        "======================= \n STEP 1 FIND QUADS \n ====================== \n"
        "X New Quad with rejected Circumference : Circ=40\n"
        ">>>> New Quad with matching Circumference : Circ=300\n"
        "XXXX Bad Quad: Bad Bad Polygon Size. Poly = 3\n\n"
        ">>>> New Quad with matching Circumference : Circ=400\n"
        "XXXX Bad Quad: Not Convex. \n\n"
        ">>>> New Quad with matching Circumference : Circ=200\n"
        ">>>>  Good Quad. Polygon Size=4\n\n"
        "======================= \n STEP 1 FINISHED FINDING QUADS \n ====================== \n \n");
}

TEST(FrameCorners, RunClockwiseFromBelowTheCentre) {
    // Rows grow downwards, so (-5, 5) is below and left of the centre. On one ray the nearer point
    // comes first, as (-2, 0) before (-6, 0), and the ray straight down comes last.
    const std::vector<Vector2i> in_order{{-5, 5}, {-2, 0}, {-6, 0}, {-5, -5}, {0, -3},
                                         {0, -7}, {5, -5}, {5, 5},  {0, 3},   {0, 7}};
    const Vector2i centre(0, 0);
    for (std::size_t a = 0; a < in_order.size(); ++a) {
        for (std::size_t b = 0; b < in_order.size(); ++b) {
            // Covers each pair both ways and each point against itself, because sorting needs a
            // strict order.
            EXPECT_EQ(corner_order_less{centre}(in_order[a], in_order[b]), a < b) << a << ", " << b;
        }
    }
}

TEST(FrameCorners, GiveNoViewWhenTheyAreDegenerate) {
    const std::vector<Vector2f> dot{{5, 5}};
    // A square can be mapped onto this trapezium, but not onto corners of which three lie on one
    // line, as in the two cases below.
    EXPECT_TRUE(detail::view_as_square({{0, 0}, {10, 0}, {20, 10}, {0, 10}}, dot));
    EXPECT_FALSE(detail::view_as_square({{0, 0}, {10, 0}, {20, 0}, {0, 10}}, dot));
    EXPECT_FALSE(detail::view_as_square({{0, 0}, {10, 10}, {20, 20}, {30, 30}}, dot));
}

}  // namespace
}  // namespace kv::tarsel::test
