// A host built for this very processor, for which Eigen aligns and allocates differently than in
// the libraries. It is not optimised, so it has a copy of its own of each inline function it uses,
// which the libraries must not take for theirs.
#include "client_fixture.hpp"
#include "tarsel/experimental/find_pattern.hpp"
#include "tarsel/experimental/reference_frame.hpp"
#include "tarsel/experimental/triangulate.hpp"
#include "tarsel/simulator/render.hpp"
#include "testing/geometry.hpp"

namespace kv::tarsel::test {
namespace {

using NativeHost = client_fixture;

TEST_F(NativeHost, AnalysesByItselfAndMeasuresThroughTheClient) {
    const simulator::scene scene = simulator::sample_scene();
    const stereo_calibration calibration = get_default_calibration();
    const auto [master, slave] = simulator::render(scene, calibration);
    std::vector<Eigen::Vector3d> dots;
    for (const auto& dot : triangulate(find_pattern(master).references.at(0).dots,
                                       find_pattern(slave).references.at(0).dots, calibration)) {
        dots.push_back(dot.cast<double>());
    }
    const Eigen::Isometry3d frame(rigid_transform(dots, reference_model(dots)));
    EXPECT_LT(
        (frame * scene.cards.at(1).pose.translation() - simulator::sample_targets()[0]).norm(),
        0.1);

    start({.frame_rate = 10});
    look_at(scene);
    const TargetInfo found = next(client->AnalyzeNextAsync(nullptr)).Targets()->at(0);
    EXPECT_LT(rms_error(locations_of(found.Targets()), simulator::sample_targets()), 0.1);
}

}  // namespace
}  // namespace kv::tarsel::test
