/*
 * Runs the offline analysis on folders that hold a master.png and a slave.png, and compares the
 * outcome with the truth stored for the scene. Two tests share one comparison: the first feeds it
 * a stored folder, the second a scratch folder with the same pictures encoded anew. The last test
 * provokes failures instead and looks at the text they report.
 */
#include "Kalvora/Tarsel/Interop/Offline.hpp"

#include <fstream>

#include <opencv2/imgcodecs.hpp>

#include "calibration_conversions.hpp"
#include "client_fixture.hpp"
#include "testing/geometry.hpp"
#include "testing/stored_scenes.hpp"

namespace kv::tarsel::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Pointwise;

// References are paired with the truth by position, so their order counts too. The size check must
// be an ASSERT, because the loop indexes `truth` by the number found.
void expect_measures(const fs::path& folder, const std::string& scene) {
    const auto truth = load_scene(scene).truth;
    const auto found = Offline().ConvertFilesToMeasurement(nullptr, folder.c_str());
    ASSERT_EQ(found.size(), truth.size());
    for (std::size_t r = 0; r < found.size(); ++r) {
        EXPECT_THAT(locations_of(found[r].Reference()),
                    Pointwise(Within(0.1), truth[r].reference_locations));
        EXPECT_THAT(locations_of(found[r].Targets()),
                    Pointwise(Within(0.1), truth[r].target_locations));
        EXPECT_NEAR(found[r].Targets()->at(0).Master().X(), truth[r].target_master[0].x(), 0.25);
        EXPECT_NEAR(found[r].Targets()->at(0).Slave().Y(), truth[r].target_slave[0].y(), 0.25);
    }
}

TEST(OfflineAnalysis, MeasuresAStoredPair) {
    expect_measures(folder_of("two-references"), "two-references");
}

TEST(OfflineAnalysis, IgnoresATurnNotedInTheFile) {
    // A JPEG segment with the one EXIF entry "orientation: 6", a quarter turn.
    const unsigned char exif[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0,    0,    'M', 'M',
                                  0,    42,   0, 0,  0,   8,   0,   1,   0x01, 0x12, 0,   3,
                                  0,    0,    0, 1,  0,   6,   0,   0,   0,    0,    0,   0};
    const scratch_folder folder;
    for (const char* name : {"master.png", "slave.png"}) {
        std::vector<unsigned char> jpeg;
        // The JPEG data keeps a .png name. That works because cv::imread picks its decoder by
        // content, not by extension.
        cv::imencode(".jpg", cv::imread(folder_of("hidden-target") / name), jpeg);
        // The segment goes behind the two-byte marker that opens every JPEG.
        jpeg.insert(jpeg.begin() + 2, std::begin(exif), std::end(exif));
        std::ofstream(folder.path / name, std::ios::binary)
            << std::string(jpeg.begin(), jpeg.end());
        // A plain cv::imread obeys the orientation, and a quarter turn swaps rows and columns.
        // This shows that the tag is readable; with a malformed one the measurement below would
        // prove nothing.
        ASSERT_EQ(cv::imread(folder.path / name).rows, 2056);
    }
    expect_measures(folder.path, "hidden-target");
}

TEST(OfflineAnalysis, GivesTheCauseOfAFailureButThrowsOnlyForAnIncompleteCalibration) {
    const auto cause = [](const char* path, const StereoCalibrationPtr& calibration = nullptr) {
        // Each call must also return an empty result. The text alone would not show that.
        return errors_of(
            [&] { EXPECT_TRUE(Offline().ConvertFilesToMeasurement(calibration, path).empty()); });
    };
    const scratch_folder folder;
    const fs::path master = folder.path / "master.png", slave = folder.path / "slave.png";
    EXPECT_THAT(cause(nullptr), HasSubstr("null"));
    EXPECT_THAT(cause(""), HasSubstr("empty"));
    EXPECT_EQ(cause(folder.path.c_str()),
              "Offline analysis failed: Cannot open " + master.string() + "\n");

    fs::copy(folder_of("one-reference") / "master.png", master);
    // The master is a valid image at this point, so the error has to name the slave.
    std::ofstream(slave) << "no image";
    EXPECT_THAT(cause(folder.path.c_str()), HasSubstr(slave.string()));
    fs::resize_file(master, 5000);
    EXPECT_THAT(cause(folder.path.c_str()), HasSubstr(master.string()));

    // A pair in which nothing is found is no failure: the result is empty and no text is reported.
    EXPECT_EQ(cause(folder_of("grid-upright").c_str()), "");
    EXPECT_THAT(cause(folder_of("one-reference").c_str(), ConvertToManaged(stereo_calibration())),
                HasSubstr("The calibration is unusable"));
    // The path is null as well, which alone would only be reported. The exception shows that the
    // calibration takes precedence.
    const auto incomplete = std::make_shared<StereoCalibration>(nullptr, nullptr, nullptr, 0);
    EXPECT_THROW(Offline().ConvertFilesToMeasurement(incomplete, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace kv::tarsel::test
