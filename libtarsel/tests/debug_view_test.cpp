#include "tarsel/experimental/debug_view.hpp"

#include <gmock/gmock.h>

#include "tarsel/experimental/calibration.hpp"
#include "tarsel/experimental/find_pattern.hpp"
#include "testing/stored_scenes.hpp"
#include "testing/support.hpp"

namespace kv::tarsel::test {
namespace {

const cv::Vec3b grey(90, 90, 90), red(0, 0, 255), green(0, 255, 0), blue(255, 0, 0);
const analysis_image blank = analysis_image::Constant(200, 300, 90);

TEST(DebugDrawing, MarksOutlinesDotsLinksAndLabels) {
    const reference_pattern pattern{{{20, 180}, {20, 20}, {280, 20}, {280, 180}},
                                    {{100.9f, 60.9f}, {200, 60}}};
    const cv::Mat3b canvas = draw_result(blank, {pattern});
    EXPECT_EQ(canvas(180, 150), red);  // the side that closes the outline
    EXPECT_EQ(canvas(60, 150), red);   // the link
    EXPECT_EQ(canvas(55, 100), red);   // the top and the left of the mark, 5 from (100, 60)
    EXPECT_EQ(canvas(60, 95), red);
    EXPECT_EQ(canvas(64, 150), grey);
    EXPECT_THAT(cv::Mat3b(canvas(cv::Rect(20, 130, 50, 50))),
                testing::Contains(cv::Vec3b(255, 255, 0)));

    EXPECT_EQ(cv::Mat3b(draw_contours(blank, {contour{pattern.outline}}))(100, 20), blue);
}

TEST(DebugDrawing, DrawsPolygonsAndLinesThinOrThick) {
    cv::Mat3b canvas = gray_to_bgr(blank);
    draw_polygon({{10, 10}, {50, 10}, {50, 50}, {10, 50}, {299, 199}}, canvas, true);
    draw_polygon_thick({{110, 10}, {150, 10}, {150, 50}, {110, 50}}, canvas, false);
    draw_lines({{0, 1, -100.9f}}, canvas);     // y = 100.9
    draw_lines_thick({{0, 2, -300}}, canvas);  // y = 150

    EXPECT_EQ(canvas(30, 10), green);
    EXPECT_EQ(canvas(30, 13), grey);
    EXPECT_EQ(canvas(30, 113), red);
    EXPECT_EQ(canvas(99, 200), red);
    EXPECT_EQ(canvas(102, 200), grey);
    EXPECT_EQ(canvas(153, 200), red);

    // The vertical x = 250, and a line so steep that only its left end, (0, 70), fits an int.
    const cv::Mat before = canvas.clone();
    draw_lines({{1, 0, -250}, {1, -1e-7f, 70e-7f}}, canvas);
    EXPECT_EQ(cv::norm(canvas, before), 0);
}

/// Runs in a process of its own, and ends it with 0 if all went as it should.
[[noreturn]] void search_with_marker_file(const char* display) {
    display ? setenv("DISPLAY", display, /*overwrite=*/true) : unsetenv("DISPLAY");
    bool passed = false;
    {
        const stored_scene scene = load_scene("one-reference");
        const scratch_folder folder;
        std::filesystem::current_path(folder.path);
        std::ofstream{debug_marker_file};

        passed = find_pattern(scene.master).targets.size() == 6 && ShowImages;
        find_calibration_pattern(blank);
        passed = passed && !ShowImages;
        find_pattern(analysis_image::Zero(1, 1));
    }
    std::exit(passed ? 0 : 1);
}

TEST(DebugViewDeathTest, SearchesGoOnWithoutADisplay) {
    for (const char* display : {static_cast<const char*>(nullptr), "no such display"}) {
        EXPECT_EXIT(search_with_marker_file(display), testing::ExitedWithCode(0),
                    "^No display: the debug images are not shown.\n$");
    }
}

}  // namespace
}  // namespace kv::tarsel::test
