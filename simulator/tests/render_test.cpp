/*
 * Renders small scenes and checks the pixels against values worked out by hand: the area and
 * centre of a dot, the spread and repeatability of the noise, and the flat grey 150 of an empty
 * view. These tests share a made-up head with round numbers, while the last one checks where the
 * built-in calibration puts its two cameras.
 */
#include "tarsel/simulator/render.hpp"

#include <gmock/gmock.h>

#include "tarsel/experimental/default_calibration.hpp"
#include "testing/geometry.hpp"

namespace kv::tarsel::simulator {
namespace {

/// Two pinhole cameras 10 mm apart, with 2 pixels to the millimetre at a distance of 100 mm.
stereo_calibration small_head() {
    stereo_calibration head{.master = {}, .slave = {}, .image_height = 120, .image_width = 100};
    head.master.camera << 200, 0, 50, 0, 200, 40, 0, 0, 1;
    head.master.rotation.setIdentity();
    head.master.projection.leftCols<3>() = head.master.camera;
    head.slave = head.master;
    // A focal length of 200 times 10 mm shifts slave rows by 2000 / z, so 20 pixels at 100 mm:
    // hence rows 39 and 59 below.
    head.slave.projection(1, 3) = 200 * 10;
    return head;
}

scene target_at(double x, double y) {
    return {{{target_card(), facing_the_head(0, 0, 0, {x, y + 104, 100 - 282})}}};
}

TEST(Render, DrawsADotWithItsTrueAreaAndCentre) {
    const image_pair images = render(target_at(0.15, -0.35), small_head());
    for (const auto& [image, row] : {std::pair(images.master, 39), std::pair(images.slave, 59)}) {
        // Maps grey 215 to 0 and grey 30 to 1, so that a partly covered edge pixel counts by its
        // share and the sum is an area in pixels.
        const Eigen::ArrayXXd ink =
            (215 - image.block(row - 7, 43, 15, 15).cast<double>().array()) / 185;
        const Eigen::ArrayXd offsets = Eigen::ArrayXd::LinSpaced(15, -7, 7);
        EXPECT_NEAR(ink.sum(), 3.14159 * 4.8 * 4.8, 0.5);
        EXPECT_NEAR((ink.rowwise() * offsets.transpose()).sum() / ink.sum(), 0.3, 0.01);
        EXPECT_NEAR((ink.colwise() * offsets).sum() / ink.sum(), 0.3, 0.01);
    }
}

TEST(Render, AddsTheSameNoiseForTheSameSeed) {
    const auto noisy = [](std::uint64_t seed) { return render({{}, 2, seed}, small_head()); };
    EXPECT_EQ(noisy(7).master, noisy(7).master);
    EXPECT_NE(noisy(7).master, noisy(8).master);
    EXPECT_NE(noisy(7).master, noisy(7).slave);
    EXPECT_NEAR(std::sqrt((noisy(7).slave.cast<double>().array() - 150).square().mean()), 2, 0.1);
}

TEST(Render, LeavesOutWhatACameraCannotSee) {
    scene world = target_at(0, 0);
    world.cards[0].hidden_from_slave = true;
    EXPECT_TRUE(render(world, small_head()).slave.isConstant(150));

    // Behind the camera, dividing by the negative depth could still give a position inside the
    // image.
    world.cards[0].pose.translation().z() = -100;
    EXPECT_TRUE(render(world, small_head()).master.isConstant(150));
}

TEST(Render, PlacesTheBuiltInCamerasWhereTheyAreMounted) {
    const stereo_calibration head = get_default_calibration();
    EXPECT_LT(position_of(head.master).norm(), 1e-9);
    EXPECT_LT(test::distance(position_of(head.slave), Eigen::Vector3d(0, -208.1, 0)), 0.05);
}

}  // namespace
}  // namespace kv::tarsel::simulator
