/*
 * Checks how dot patterns are found in one image: references, single-dot targets and the
 * calibration grid. The first half feeds stored or rendered images to the finders and compares the
 * dots with their known positions, including their numbering. The second half skips the images and
 * hands made-up contour trees to the recognition steps, so that each reason for rejection occurs
 * once and in a known order. There the log is the evidence: the switches are turned on for the
 * test and the captured text is compared with the expected lines.
 */
#include <gmock/gmock.h>

#include "tarsel/experimental/calibration.hpp"
#include "tarsel/experimental/default_calibration.hpp"
#include "tarsel/experimental/find_pattern.hpp"
#include "tarsel/simulator/render.hpp"
#include "testing/geometry.hpp"
#include "testing/stored_scenes.hpp"
#include "testing/support.hpp"
#include "traced_shapes.hpp"

namespace kv::tarsel::test {
namespace {

using Eigen::Vector2f;
using simulator::facing_the_head;
using testing::Contains;
using testing::EndsWith;
using testing::Field;
using testing::IsEmpty;
using testing::Pointwise;
using testing::SizeIs;

// Matches a pattern whose dots agree with `dots` in number and order, each within 0.25. A pattern
// with the right dots numbered differently doesn't match.
auto HasDots(const auto& dots) {
    return Field(&reference_pattern::dots, Pointwise(Within(0.25), dots));
}

struct photograph {
    analysis_image image;
    std::vector<Eigen::Vector2d> dots;
};

// Renders the card through the default master camera and projects its dots through the same one,
// so image and expected positions belong together. The dots keep the card's own order.
photograph photograph_of(const simulator::placed_card& card) {
    const stereo_calibration head = get_default_calibration();
    return {simulator::render({{card}}, head).master,
            simulator::project(simulator::dots_of(card), head.master)};
}

TEST(FindPattern, FindsEveryDotOfTheStoredScenes) {
    for (const std::string& name : measurement_scenes) {
        SCOPED_TRACE(name);
        const stored_scene scene = load_scene(name);
        const result master = find_pattern(scene.master);
        const result slave = find_pattern(scene.slave);
        for (const referenced_targets& truth : scene.truth) {
            EXPECT_THAT(master.references, Contains(HasDots(truth.reference_master)));
            EXPECT_THAT(slave.references, Contains(HasDots(truth.reference_slave)));
            for (std::size_t k = 0; k < truth.target_master.size(); ++k) {
                EXPECT_THAT(master.targets, Contains(HasDots(std::vector{truth.target_master[k]})));
                EXPECT_THAT(slave.targets, Contains(HasDots(std::vector{truth.target_slave[k]})));
            }
        }
        // The exact number is required only for the slave's references. For the other lists it is
        // enough that the true patterns are among those found.
        EXPECT_THAT(slave.references, SizeIs(scene.truth.size()));
        // Targets must come sorted by x + y of their first dot, that is, along the image diagonal
        // from the top left.
        EXPECT_TRUE(std::ranges::is_sorted(master.targets, {}, [](const reference_pattern& target) {
            return first_dot(target).cast<double>().sum();
        }));
    }
}

// The expected dots keep the card's numbering while the card turns, so the finder must tell the
// numbering from the pattern itself and not from where a dot lies in the image.
TEST(FindPattern, NumbersReferenceDotsAlikeAtAnyTurn) {
    for (const double degrees : {0, 37, 45, 90, 135, 180, 251, 270, 315}) {
        SCOPED_TRACE(degrees);
        const auto card = photograph_of({simulator::reference_card(), facing_the_head(degrees)});
        EXPECT_THAT(find_pattern(card.image).references, testing::ElementsAre(HasDots(card.dots)));
    }
}

// One dot more or less than on a reference, and none or two in place of a target's single dot,
// must yield nothing at all. A spoilt reference may not turn up as a target either.
TEST(FindPattern, SkipsFramesWithADotTooManyOrTooFew) {
    simulator::card six = simulator::reference_card(), eight = six;
    six.dots.pop_back();
    eight.dots.emplace_back(15, 0);
    simulator::card none = simulator::target_card(), two = none;
    none.dots.clear();
    // The window is changed along with the dots, which lie 4 to each side of its centre.
    two.window = {16, 10};
    two.dots = {{-4, 0}, {4, 0}};
    for (const simulator::card& print : {six, eight, none, two}) {
        const result found = find_pattern(photograph_of({print, facing_the_head(10)}).image);
        EXPECT_THAT(found.references, IsEmpty());
        EXPECT_THAT(found.targets, IsEmpty());
    }
}

TEST(FindPattern, FindsNothingInImagesWithoutPatterns) {
    cv::Mat1b noise(600, 500);
    // The upper bound is exclusive, so the values cover 0 to 255.
    cv::randu(noise, 0, 256);
    const scoped_value logging(FindPatternCout, true);
    for (const analysis_image& image :
         {analysis_image(analysis_image::Constant(300, 200, 128)),
          analysis_image(analysis_image::Zero(1, 1)), to_analysis_image(noise)}) {
        EXPECT_EQ(output_of([&] { find_pattern(image); }),
                  "** find_pattern \n0 Start Set\nTotal Targets: 0\n");
        EXPECT_THAT(find_calibration_pattern(image).references, IsEmpty());
    }
}

TEST(TargetOrder, BreaksTiesOnTheDiagonalByRow) {
    // Both dots have x + y = 500, so the sum can't decide. The one with y = 200 comes first, and
    // the reversed question must be answered with false for the order to be strict.
    const reference_pattern upper{{}, {{300, 200}}}, lower{{}, {{200, 300}}};
    EXPECT_TRUE(target_order_less()(upper, lower));
    EXPECT_FALSE(target_order_less()(lower, upper));
}

TEST(FindCalibrationPattern, FindsTheStoredGridInRowOrderButNotSideways) {
    const stored_scene upright = load_scene("grid-upright");
    EXPECT_THAT(find_calibration_pattern(upright.master).references,
                testing::ElementsAre(HasDots(upright.truth.at(0).reference_master)));
    EXPECT_THAT(find_calibration_pattern(upright.slave).references,
                testing::ElementsAre(HasDots(upright.truth.at(0).reference_slave)));

    const stored_scene sideways = load_scene("grid-sideways");
    EXPECT_THAT(find_calibration_pattern(sideways.master).references, IsEmpty());
    EXPECT_THAT(find_calibration_pattern(sideways.slave).references, IsEmpty());
}

// Up to 25 degrees from upright the rows come out in the card's order. At 160 degrees they start
// from the opposite corner, so the expected dots are reversed. The sideways turns give no grid.
TEST(FindCalibrationPattern, GivesTrueRowsOrNothingAtAnyTurn) {
    enum { upright, upside_down, sideways };
    for (const auto& [degrees, stance] : {std::pair(25, upright),
                                          {-25, upright},
                                          {45, sideways},
                                          {135, sideways},
                                          {-60, sideways},
                                          {160, upside_down}}) {
        SCOPED_TRACE(degrees);
        auto grid =
            photograph_of({simulator::grid_card(), facing_the_head(degrees, 5, 5, {0, 0, 80})});
        if (stance == upside_down) std::ranges::reverse(grid.dots);

        result found;
        // All 117 dots are counted at every turn, even sideways. An empty result there thus comes
        // from the ordering into rows, not from dots that were missed.
        EXPECT_THAT(output_of([&] { found = find_calibration_pattern(grid.image); }),
                    testing::HasSubstr(">>>> FOUND 117, Circ :"));
        ASSERT_THAT(found.references, SizeIs(stance == sideways ? 0 : 1));
        EXPECT_THAT(found.references, testing::Each(HasDots(grid.dots)));
    }
}

/// A frame of 400 points around five children: one on each bound of the size window, a square, a
/// figure of eight and a disc.
std::vector<contour> frame_with_every_kind_of_child(int too_small, int too_large) {
    // Lies between the two bounds in both uses: 28 between 20 and 60, and 108 between 100 and 240.
    // The square, the eight and the disc therefore pass the size check and are judged by shape.
    const int fitting = too_small + 8;
    const auto disc = [](int length) { return contour{regular_polygon(length, 300)}; };
    contour eight = disc(fitting);
    // Running through the first half backwards makes the two joins cross in the middle. The points
    // and their number stay those of the disc, so only the ellipse check can tell them apart.
    std::reverse(eight.points.begin(), eight.points.begin() + fitting / 2);
    return nested(traced(regular_polygon(4, 500), 400),
                  {disc(too_small), disc(too_large), traced(regular_polygon(4, 300), fitting),
                   eight, disc(fitting)});
}

/// Matches `text` to the letter, except that "#" stands for any number.
auto EndsLike(const std::string& text) {
    // Each character goes into brackets of its own, which takes away any special meaning, so
    // `text` must not contain a caret. The closing "$" ties the match to the end of the output,
    // and whatever was logged before is ignored.
    std::string pattern;
    for (const char c : text)
        pattern += c == '#' ? std::string("[0-9.]+") : std::string{'[', c, ']'};
    return testing::ContainsRegex(pattern + "$");
}

TEST(RecognitionLog, TellsWhyAFrameIsNoReference) {
    const scoped_value logging(RecognizeReferenceOutput, true);
    const auto tree = frame_with_every_kind_of_child(20, 60);
    EXPECT_THAT(
        output_of([&] {
            // The factors apply to the frame's 400 points: 0.05 gives 20 and 0.15 gives 60.
            // Children of exactly 20 and 60 are rejected, so both bounds are exclusive. Only the
            // disc is accepted, and one dot instead of seven rejects the frame.
            recognize_reference(tree, {}, {0.05, 0.15, {}, 7});
        }),
        EndsLike("======================= \n STEP 2 EVALUATING QUADS \n ====================== \n"
                 ">>>> New Quad Circ = 400\n"
                 ">>>>>>>>>>>> New Dot Circ tolerance Min: 20 and Max: 60\n"
                 ">>>>>> New Child found: Circ 20\n"
                 "XXXXXX New Child rejected because of Circ: Circ =20\n"
                 ">>>>>> New Child found: Circ 60\n"
                 "XXXXXX New Child rejected because of Circ: Circ =60\n"
                 ">>>>>> New Child found: Circ 28\n"
                 "XXXXXX New Child rejected because of Polygon Size. Polygon Size4\n"
                 ">>>>>> New Child found: Circ 28\n"
                 "XXXXXXXXXX Ellipse NOT Found: inf\n"
                 "XXXXXX New Child rejected because of failed Ellipse \n"
                 ">>>>>> New Child found: Circ 28\n"
                 ">>>>>>>>>> Ellipse Found: #\n"
                 ">>>>>> New Child accepted \n"
                 "===== All Children evaluated. \n"
                 "XXXX Quad rejected for size mismatch. Number of Childresn=1 \n\n"));
}

TEST(RecognitionLog, FollowsATargetToItsConfirmation) {
    const scoped_value logging(RecognizeTargetOutput, true);
    const auto tree = frame_with_every_kind_of_child(100, 240);
    // The image is entirely black, so the target found below can only come from the contours.
    const analysis_image image = analysis_image::Zero(2056, 1542);
    EXPECT_THAT(output_of([&] { EXPECT_THAT(recognize_targets(tree, image), SizeIs(1)); }),
                testing::HasSubstr("Quad Circ Tolerance Min=47, Max=792\n"));
    // Passing the frame alone keeps its children from being examined as frames themselves, which
    // would add lines to the log. They are still reached as candidates for the dot.
    EXPECT_THAT(output_of([&] { recognize_targets({tree[0]}, image); }),
                EndsLike("New Quad found 400\nDot Circ Limits. 100 < >240\n"
                         "XX Circ FAIL value:100\nXX Circ FAIL value:240\n"
                         ">> Circ Match 108, poly Size =4\nXXXX Poly FAIL value:4\n"
                         ">> Circ Match 108, poly Size =#\n>>>> Poly Match \nXXXXXX Ellipse FAIL \n"
                         ">> Circ Match 108, poly Size =#\n>>>> Poly Match \n"
                         ">>>>>> New Quad found 400\n>>>>>> Dot found 108\n >>>>>> Polygon size #\n"
                         " >>>>>> Is Ellipse \n>>>>>> 1. Target is Round and Recognized. \n\n"
                         "OK 1. Single Dot in Quad confirmed and registered. Quad Circ =400 "
                         ",Dot Poly = # , Dot Circ =108\n\n"));
    // A frame of exactly 792 points, the maximum logged above, is already refused.
    EXPECT_THAT(output_of([&] { recognize_targets({traced(tree[0].points, 792)}, image); }),
                EndsWith("Rejected Quad Circ=792\n"));
}

TEST(RecognitionLog, CountsGridDotsEvenWhenSwitchedOff) {
    const auto tree = frame_with_every_kind_of_child(20, 60);
    // Shared by both checks, so the short and the long log come from the same input. The first
    // check has to run before the switch is set, as it expects the summary line alone.
    const auto search = [&] { find_calibration_patternn(tree, {}, {0.05, 0.15, {2}, 2}); };
    EXPECT_EQ(output_of(search), ">>>> FOUND 1, Circ :28 \n");

    const scoped_value logging(FindCalibrationOutput, true);
    EXPECT_THAT(
        output_of(search),
        EndsLike("======================= \n Find Calibration Pattern \n ====================== \n"
                 " Start New Quad, Circ=400 \n Min Dot Circ: 20 Max Dot Circ: 60"
                 "XX Failed Dot Circ: 20 \nXX Failed Dot Circ: 60 \n"
                 ">> Matched Dot Circ: 28 \nXX Failed Polygon: 4 \n"
                 ">> Matched Dot Circ: 28 \n>> Matched Polygon: # \nXX Failed Ellipse \n"
                 ">> Matched Dot Circ: 28 \n>> Matched Polygon: # \n"
                 ">>>> FOUND 1, Circ :28 \n"));
}

}  // namespace
}  // namespace kv::tarsel::test
