/*
 * Checks the path from a pair of camera images to target positions in the coordinates of a
 * reference card. Several tests build a scene of cards at known poses, let `measure` render it
 * with the shared `head` calibration and compare the outcome with the numbers the scene was built
 * from. Others load stored scenes with their truth, or call single geometric steps on made-up
 * points. The calibration tests close the circle: they fit a camera pair to rendered grid views
 * and then measure a scene with the fitted pair.
 */
#include <gmock/gmock.h>

#include "tarsel/experimental/calibration.hpp"
#include "tarsel/experimental/default_calibration.hpp"
#include "tarsel/experimental/identify_3d_targets_in_reference.hpp"
#include "tarsel/simulator/render.hpp"
#include "testing/geometry.hpp"
#include "testing/stored_scenes.hpp"
#include "testing/support.hpp"

namespace kv::tarsel::test {
namespace {

using Eigen::Vector2f;
using Eigen::Vector3d;
using simulator::facing_the_head;
using testing::Pointwise;
using testing::SizeIs;

const stereo_calibration head = get_default_calibration();
// The identity pose leaves the dots in the card's own coordinates, which is the frame that
// reference locations are expected in.
const std::vector<Vector3d> printed_dots =
    simulator::dots_of({simulator::reference_card(), Eigen::Isometry3d::Identity()});

// Rendering uses `head` whatever `calibration` says. A test that passes another calibration
// therefore sees how the measurement copes with cameras that differ from the assumed ones.
std::vector<referenced_targets> measure(const simulator::scene& scene,
                                        const stereo_calibration& calibration = head) {
    const auto [master, slave] = simulator::render(scene, head);
    return identify_3d_targets_in_reference(master, slave, calibration);
}

// Gives the ideal image positions of points in space without rendering an image. The cast to float
// rounds them, so results computed from them can match only within a small tolerance.
std::vector<Vector2f> seen_by(const camera_calibration& camera,
                              const std::vector<Vector3d>& points) {
    const auto pixels = simulator::project(points, camera);
    return from(pixels).select(
        [](const Eigen::Vector2d& p) -> Vector2f { return p.cast<float>(); });
}

// Projects 18 points into both cameras and expects triangulation to bring them back in the same
// order. Empty input and lists of unequal length must raise an OpenCV error instead of giving
// points.
TEST(Triangulate, RecoversPointsAllOverTheField) {
    std::vector<Vector3d> points;
    for (const double x : {-90, 0, 90}) {
        for (const double y : {-200, -104, 0}) {
            for (const double z : {260, 400}) points.emplace_back(x, y, z);
        }
    }
    stereo_calibration rational = head;
    // Sets the last three distortion coefficients, so the second pass fails if triangulation
    // ignores them while undistorting.
    rational.master.distortion.tail<3>() << 0.05, -0.03, 0.2;
    for (const stereo_calibration& pair : {head, rational}) {
        EXPECT_THAT(triangulate(seen_by(pair.master, points), seen_by(pair.slave, points), pair),
                    Pointwise(Within(0.002), points));
    }
    EXPECT_THROW(triangulate({}, {}, head), cv::Exception);
    EXPECT_THROW(triangulate({{1, 2}}, {{1, 2}, {3, 4}}, head), cv::Exception);
}

TEST(ReferenceFrame, UndoesThePoseOfAReferenceOfAnySize) {
    for (const double scale : {1.0, 2.5}) {
        for (const auto& pose : {facing_the_head(70, 20, -30), facing_the_head(0, 180, 0)}) {
            std::vector<Vector3d> printed, measured;
            for (const Vector3d& dot : printed_dots) {
                // The scale is applied before the pose, so the pose itself stays rigid and its
                // plain inverse is the expected transform at either size.
                printed.push_back(scale * dot);
                measured.push_back(pose * printed.back());
            }
            EXPECT_THAT(reference_model(measured), Pointwise(Within(1e-9), printed));
            EXPECT_TRUE(rigid_transform(measured, printed).isApprox(pose.inverse().matrix(), 1e-9));
        }
    }
}

TEST(RigidTransformMat, FitsPointsInEveryLayout) {
    // A quarter turn and a shift by (10, 20), of a cross that has grown by 1 in each direction.
    const cv::Mat a = (cv::Mat1d(4, 2) << 3, 0, -1, 0, 1, 4, 1, -4);
    // The turn and shift alone take (3, 0) to (10, 23), while the list holds (10, 24). Each of the
    // four points is off by 1 along one axis, and these misses balance out, so they don't disturb
    // the fitted turn or shift.
    const cv::Mat b = (cv::Mat1d(4, 2) << 10, 24, 10, 18, 5, 21, 15, 21);
    const cv::Mat expected = (cv::Mat1d(3, 3) << 0, -1, 10, 1, 0, 20, 0, 0, 1);
    using layout = cv::Mat (*)(const cv::Mat&);
    // The same four points come as 4x2, as 2x4, as one row of two-channel elements and as a
    // two-channel column of floats. The float layout is why the tolerances below are no tighter
    // than 1e-5.
    for (const layout arrange : std::initializer_list<layout>{
             [](const cv::Mat& m) { return m; }, [](const cv::Mat& m) { return cv::Mat(m.t()); },
             [](const cv::Mat& m) { return m.reshape(2, 1); },
             [](const cv::Mat& m) { return cv::Mat(cv::Mat1f(m)).reshape(2, 4); }}) {
        cv::Mat fit;
        // The error is the root mean square over coordinates, not points: four squared misses of 1
        // over eight coordinates give 0.5. With the fourth argument false, the call returns 0 for
        // the same points.
        EXPECT_NEAR(rigid_transform_mat(arrange(a), arrange(b), fit, true, true), std::sqrt(0.5),
                    1e-5);
        EXPECT_LT(cv::norm(cv::Mat1d(fit), expected), 1e-5);
        EXPECT_EQ(rigid_transform_mat(arrange(a), arrange(b), fit, false, true), 0);
    }

    // Flipping the sign of y makes a reflection the exact fit. With `fix_reflection` the result
    // must still be a proper rotation, with determinant 1; without it the reflection itself comes
    // back, with determinant -1.
    const cv::Mat mirrored = a * cv::Mat::diag(cv::Mat1d({1.0, -1.0}));
    cv::Mat fit;
    for (const bool fix_reflection : {true, false}) {
        rigid_transform_mat(a, mirrored, fit, false, fix_reflection);
        EXPECT_NEAR(cv::determinant(fit), fix_reflection ? 1 : -1, 1e-9);
    }
    EXPECT_THROW(rigid_transform_mat(a, b.rowRange(0, 3), fit, false, true), cv::Exception);
}

// Compares record by record and dot by dot, so the order of the records and of their entries
// counts as well as the values. Image positions may differ by 0.25, positions in space by 0.1, or
// by 0.25 in the scene "crowded".
TEST(Measurement, GivesExactlyTheRowsOfTheStoredScenes) {
    for (const std::string& name : measurement_scenes) {
        SCOPED_TRACE(name);
        const stored_scene scene = load_scene(name);
        const auto records = identify_3d_targets_in_reference(scene.master, scene.slave, head);
        const auto in_space = Within(name == "crowded" ? 0.25 : 0.1);

        // Must stop the test on a mismatch, because the loop indexes `scene.truth` with the
        // positions of `records`.
        ASSERT_THAT(records, SizeIs(scene.truth.size()));
        for (std::size_t r = 0; r < records.size(); ++r) {
            const referenced_targets &found = records[r], &truth = scene.truth[r];
            EXPECT_THAT(found.reference_master, Pointwise(Within(0.25), truth.reference_master));
            EXPECT_THAT(found.reference_slave, Pointwise(Within(0.25), truth.reference_slave));
            EXPECT_THAT(found.reference_locations, Pointwise(in_space, truth.reference_locations));
            EXPECT_THAT(found.target_master, Pointwise(Within(0.25), truth.target_master));
            EXPECT_THAT(found.target_slave, Pointwise(Within(0.25), truth.target_slave));
            EXPECT_THAT(found.target_locations, Pointwise(in_space, truth.target_locations));
        }
    }
}

// Pools the error of six noisy renderings, so that a single unlucky view doesn't decide the
// outcome. Each scene has its own fixed seed.
TEST(Measurement, StaysAccurateUnderNoiseFarFromTheReference) {
    const std::vector<Vector3d> targets{{60, 0, 1},   {-20, 60, -2},  {70, 70, 0},
                                        {20, 120, 2}, {110, 130, -1}, {75, 180, 1}};
    constexpr int scenes = 6;
    double sum_of_squares = 0;
    for (int k = 0; k < scenes; ++k) {
        // The turn alternates between nearly upright and nearly upside down: k = 0 gives -12
        // degrees and k = 1 gives 172. The translation on the right acts in the plate's own
        // coordinates, before the turn.
        const auto pose = facing_the_head(180 * k + 4 * (k - 3), 2 * k - 5, 9 - 4 * k, {0, 0, 20}) *
                          Eigen::Translation3d(-45, -80, 0);
        simulator::scene scene = simulator::plate(pose, targets);
        scene.noise = 2;
        scene.seed = k + 1;
        const auto found = measure(scene).at(0).target_locations;
        ASSERT_THAT(found, SizeIs(targets.size())) << k;
        // Squares are averaged, not the errors themselves. As every scene must yield the same
        // number of targets, the root of their mean is the error over all the targets together.
        sum_of_squares += std::pow(rms_error(found, targets), 2);
    }
    EXPECT_LT(std::sqrt(sum_of_squares / scenes), 0.08);
}

// A scene with an unmatched reference and one with a reference but no targets end alike: no
// records and the same message. The message appears without any logging switch being set here, and
// its two parts follow each other without a line break.
TEST(Measurement, IsEmptyWithoutReferencesOrWithoutTargets) {
    simulator::scene no_reference = simulator::sample_scene();
    no_reference.cards[0].hidden_from_slave = true;
    for (const auto& scene : {no_reference, simulator::plate(facing_the_head(), {})}) {
        EXPECT_EQ(output_of([&] { EXPECT_THAT(measure(scene), testing::IsEmpty()); }),
                  "No refrences were matched. EXIT."
                  "EXIT - EXIT - EXIT - EXIT - EXIT - EXIT - EXIT - EXIT");
    }
}

TEST(Measurement, GivesATargetToTheReferenceNearestInSpace) {
    // The target is 70 mm from the first reference and 81 mm from the second, which lies deeper
    // and so looks nearer to it in both images.
    const auto pose = facing_the_head(0, 0, 0, {-70, 0, 0});
    simulator::scene scene = simulator::plate(pose, {{70, 0, 0}});
    const auto deeper = simulator::plate(pose * Eigen::Translation3d(125, 0, -60), {{0, 70, 0}});
    scene.cards.insert(scene.cards.end(), deeper.cards.begin(), deeper.cards.end());

    std::vector<Vector3d> found;
    for (const referenced_targets& record : measure(scene)) {
        // If a target went to the wrong reference, the counts would no longer be one each, and
        // this stops the test before the element is read.
        ASSERT_THAT(record.target_locations, SizeIs(1));
        found.push_back(record.target_locations[0]);
    }
    // Each position is in the frame of its own reference, so the expected values are the
    // coordinates given to the two plates, not places in a common frame.
    EXPECT_LT(rms_error(found, std::vector<Vector3d>{{70, 0, 0}, {0, 70, 0}}), 0.1);
}

// Card 0 is the reference and the targets follow from card 1. The target at (50, 60) shows only in
// the master and the one at (72, 60) only in the slave, so each image has one leftover that could
// be paired with the other. Such a pair must vanish from the locations and from both image lists,
// which stay in step.
TEST(Measurement, LeavesOutATargetPairedWithItsNeighbour) {
    const std::vector<Vector3d> targets{{-60, -50, 0}, {50, 60, 0}, {72, 60, 0}};
    simulator::scene scene = simulator::plate(facing_the_head(), targets);
    scene.cards[2].hidden_from_slave = true;
    scene.cards[3].hidden_from_master = true;

    const referenced_targets found = measure(scene).at(0);
    const std::vector<Vector3d> in_space{scene.cards[1].pose.translation()};
    EXPECT_THAT(found.target_locations, Pointwise(Within(0.1), {targets[0]}));
    EXPECT_THAT(found.target_master, Pointwise(Within(0.25), seen_by(head.master, in_space)));
    EXPECT_THAT(found.target_slave, Pointwise(Within(0.25), seen_by(head.slave, in_space)));
}

// The master sees only the reference at x = -40 and the slave only the one at x = 40, while both
// see the two targets. Pairing the references would join two different cards, so no record may
// come out of it.
TEST(Measurement, LeavesOutTwoReferencesTakenForOne) {
    simulator::scene scene = simulator::plate(facing_the_head(0, 0, 0, {-40, 0, 0}), {{0, 60, 0}});
    scene.cards.push_back({simulator::reference_card(), facing_the_head(0, 0, 0, {40, 0, 0})});
    scene.cards.push_back({simulator::target_card(), facing_the_head(0, 0, 0, {40, -60, 0})});
    scene.cards[0].hidden_from_slave = true;
    scene.cards[2].hidden_from_master = true;
    EXPECT_THAT(measure(scene), testing::IsEmpty());
}

TEST(Measurement, KeepsEveryTargetUnderACalibrationThatHasDrifted) {
    const auto [master, slave] = simulator::render(simulator::sample_scene(), head);
    for (const double pixels : {1, 5, -30}) {
        stereo_calibration drifted = head;
        drifted.fundamental.row(2) -= pixels * head.fundamental.row(0);  // lines move sideways
        EXPECT_THAT(identify_3d_targets_in_reference(master, slave, drifted).at(0).target_locations,
                    SizeIs(6))
            << pixels;
    }
}

TEST(DropImpossible, JudgesATargetByTheDotsOfItsReference) {
    // Without distortion, and with the pixel columns for epipolar lines.
    stereo_calibration upright;
    upright.master.camera = upright.slave.camera = matrix3x3::Identity();
    upright.fundamental << 0, 0, 5, 0, 0, 0, -5, 0, 0;
    constexpr double nowhere = std::numeric_limits<double>::quiet_NaN();
    // The cases enclose the limits from both sides. With perfect dots a target may miss by 2.9 but
    // not 3.1; with one dot off by 1 it may miss by 9.9 but not 10.1. A dot off by 201 drops the
    // whole record, hence the empty list, whereas {0} means a record kept without its target, as
    // for a position that is not a number.
    const struct {
        float dot_miss, target_miss;
        double z;
        std::vector<std::size_t> targets_of_each_record;
    } cases[] = {{0, 2.9, 0, {1}},   {0, -3.1, 0, {0}}, {-1, 9.9, 0, {1}},   {1, 10.1, 0, {0}},
                 {199, 500, 0, {1}}, {201, 0, 0, {}},   {0, 0, nowhere, {0}}};
    for (const auto& [dot_miss, target_miss, z, expected] : cases) {
        const std::vector<Vector2f> dots(7, {10, 20});
        referenced_targets record{printed_dots, dots,      dots,
                                  {{0, 0, z}},  {{30, 5}}, {{30 + target_miss, 70}}};
        // Only one of the seven dots is moved, so a single bad dot must be enough to widen the
        // limit or drop the record.
        record.reference_slave[3].x() += dot_miss;
        const auto kept = detail::drop_impossible({record}, upright);
        const auto count = [](const auto& each) { return each.target_locations.size(); };
        EXPECT_EQ(from(kept).select(count).to_vector(), expected) << dot_miss << ' ' << target_miss;
    }
}

TEST(Measurement, RefusesAnUnusableCalibration) {
    const auto [master, slave] = simulator::render(simulator::sample_scene(), head);
    // The four are a default-constructed calibration and three copies of `head`, each spoilt in
    // one field. The images are good, so only the calibration can cause the exception.
    std::vector<stereo_calibration> unusable{{}, head, head, head};
    unusable[1].fundamental.setZero();
    unusable[2].master.distortion[0] = std::numeric_limits<double>::infinity();
    unusable[3].slave.projection(1, 3) = std::numeric_limits<double>::quiet_NaN();
    for (const stereo_calibration& calibration : unusable) {
        EXPECT_THAT([&] { identify_3d_targets_in_reference(master, slave, calibration); },
                    testing::ThrowsMessage<std::invalid_argument>(
                        testing::HasSubstr("calibration is unusable")));
    }
}

// Compares the whole log, including its spelling and repeated banners. The second target and the
// second reference are hidden from the slave, which explains the counts of 2 and 1, the reference
// without a partner, logged as 99, and the target that belongs to none.
TEST(Measurement, LogsEachStep) {
    simulator::scene scene = simulator::plate(facing_the_head(), {{55, 45, 0}, {-55, -65, 0}});
    scene.cards[2].hidden_from_slave = true;
    scene.cards.push_back({simulator::reference_card(), facing_the_head(0, 0, 0, {0, -100, 0})});
    scene.cards[3].hidden_from_slave = true;

    const auto banner = [](const std::string& title) {
        return "======================= \n " + title + " \n ====================== \n";
    };
    const std::string matching = banner("Matching Master and Slave References");
    const std::string targets =
        "Target 0 doesn't belong to any Reference\n"
        "Target 1 belongs to Reference 0 distance: [0-9.]+ angle: [0-9.]+\n";
    const scoped_value logging(IdentifyPatternsOutput, true);
    EXPECT_THAT(
        output_of([&] { measure(scene); }),
        testing::MatchesRegex("[*]{23} \n NEW MEASURMENT \n [*]{22} \n" + banner("Analaze Master") +
                              "MasterImage References found in image : 2\n"
                              "MasterImage Targets found in image : 2\n" +
                              banner("Analaze Slave") +
                              "SlaveImage References found in image : 1\n"
                              "SlaveImage Targets found in image : 1\n" +
                              matching +
                              "Master Ref : 0 matches to Slave Ref : 0\n"
                              "Master Ref : 1 matches to Slave Ref : 99\n" +
                              matching + matching + targets + banner("Sort Targets per reference") +
                              targets));
}

std::vector<immutable_point<double, 2>> as_view(const std::vector<Vector2f>& dots) {
    return from(dots).select(
        [](const Vector2f& p) { return immutable_point<double, 2>(p.x(), p.y()); });
}

// Lists the grid nine points to a row with a spacing of 15, so k = 10 becomes (15, 15, 0). The
// order must agree with that of the dots found in the images, since points are paired by index.
std::vector<immutable_point<double, 3>> grid_points(int count = 117) {
    std::vector<immutable_point<double, 3>> points;
    for (int k = 0; k < count; ++k) points.emplace_back(15 * (k / 9), 15 * (k % 9), 0);
    return points;
}

TEST(Calibration, RecoversTheHeadFromRenderedGridViews) {
    object_views objects;
    image_views master, slave;
    for (const simulator::scene& view : calibration_views()) {
        const auto images = simulator::render(view, head);
        objects.push_back(grid_points());
        master.push_back(as_view(find_calibration_pattern(images.master).references.at(0).dots));
        slave.push_back(as_view(find_calibration_pattern(images.slave).references.at(0).dots));
    }
    const stereo_calibration fitted = compute_stereo_calibration(objects, master, slave);

    // The lower bound matters too: an error of exactly 0 would suggest that the field was never
    // filled in.
    EXPECT_THAT((std::array{fitted.error, fitted.master.error, fitted.slave.error}),
                testing::Each(testing::AllOf(testing::Gt(0), testing::Lt(0.1))));
    for (const int axis : {0, 1}) {
        EXPECT_NEAR(fitted.master.camera(axis, axis) / head.master.camera(axis, axis), 1, 0.002);
        EXPECT_NEAR(fitted.slave.camera(axis, axis) / head.slave.camera(axis, axis), 1, 0.002);
    }
    EXPECT_NEAR(simulator::position_of(fitted.slave).norm(), 208.114, 0.3);
    // The fit must leave the last three distortion coefficients at exactly zero, not merely small.
    EXPECT_TRUE(fitted.slave.distortion.tail<3>().isZero(0));
    EXPECT_LT(rms_error(measure(simulator::sample_scene(), fitted).at(0).target_locations,
                        simulator::sample_targets()),
              0.1);
}

TEST(Calibration, FitsOneCameraToViewsOfDifferentSizes) {
    object_views objects;
    image_views images;
    for (const simulator::scene& view : calibration_views()) {
        // The size is read before the push, so the first view gets 60 points, the next 117, and so
        // on in turn.
        objects.push_back(grid_points(objects.size() % 2 ? 117 : 60));
        images.push_back(as_view(seen_by(head.master, simulator::dots_of(view.cards[0]))));
    }
    const camera_calibration fitted = calibrate_camera(objects, images);
    EXPECT_TRUE(fitted.camera.isApprox(head.master.camera, 1e-4)) << fitted.camera;
    EXPECT_LT(fitted.error, 0.001);
}

// Tells two kinds of failure apart. No views or too few points end in an OpenCV error, while lists
// that disagree, such as four grid points for three dots or a missing slave view, raise
// `std::invalid_argument`.
TEST(Calibration, RejectsUnusableViews) {
    const auto dots = as_view({{1, 1}, {9, 1}, {1, 9}});
    EXPECT_THROW(compute_stereo_calibration({}, {}, {}), cv::Exception);
    EXPECT_THROW(compute_stereo_calibration({{}}, {{}}, {{}}), cv::Exception);
    EXPECT_THROW(compute_stereo_calibration({grid_points(3)}, {dots}, {dots}), cv::Exception);
    EXPECT_THROW(compute_stereo_calibration({grid_points(4)}, {dots}, {dots}),
                 std::invalid_argument);
    EXPECT_THROW(compute_stereo_calibration({grid_points(3)}, {dots}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace kv::tarsel::test
