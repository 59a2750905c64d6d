/*
 * Checks the conversions between the host's types and the native ones without any client or
 * camera, on small inputs whose every element is known. Matrices and calibrations must come back
 * unchanged from a round trip, images must be turned for analysis but not for the host, and time
 * stamps must become local time. Values are compared exactly, since nothing is computed on the way
 * except the change of time zone.
 */
#include <cstdlib>

#include <gmock/gmock.h>

#include "calibration_conversions.hpp"
#include "frame_conversions.hpp"
#include "pair_conversions.hpp"

namespace Kalvora::Tarsel::Interop {
namespace {

using namespace std::chrono;
using kv::tarsel::analysis_image;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Matrix, HoldsItsValuesRowAfterRow) {
    const std::vector<double> twelve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto matrix = Matrix3x4d::FromArray(twelve);
    EXPECT_EQ(std::pair(matrix->Rows(), matrix->Columns()), std::pair(3, 4));
    // The index is row * 4 + column, so (1, 0) is element 4 and (2, 3) is element 11, the last.
    EXPECT_EQ(matrix->Item(1, 0), 5);
    EXPECT_EQ(matrix->Item(2, 3), 12);
    EXPECT_EQ(matrix->ToArray(), twelve);
    // Too few values are accepted: they fill the matrix from the front and the rest stays zero.
    EXPECT_THAT(Matrix3x3d::FromArray({1, 2, 3, 4})->ToArray(),
                ElementsAre(1, 2, 3, 4, 0, 0, 0, 0, 0));

    // An empty array is refused, however, and so is one with more values than elements, here 9 for
    // 8.
    EXPECT_THROW(Matrix3x3d::FromArray({}), std::out_of_range);
    EXPECT_THROW(Matrix1x8d::FromArray(std::vector<double>(9)), std::out_of_range);
    // Row and column must be checked separately: (0, 4) and (1, -1) would give the indices 4 and
    // 3, which lie inside the array.
    for (const auto& [row, column] : {std::pair(-1, 0), {3, 0}, {1, -1}, {0, 4}}) {
        EXPECT_THROW(matrix->Item(row, column), std::out_of_range);
    }
}

TEST(TargetInfo, ViewsTheArraysItIsGiven) {
    const auto samples = std::make_shared<std::vector<Sample>>(1);
    const TargetInfo info(samples, samples);
    // Written after the construction and read through the TargetInfo, which shows that it shares
    // the array and does not copy it.
    samples->at(0) = Sample({1, 2}, {3, 4}, {5, 6, 7});
    EXPECT_EQ(info.Reference()->at(0).Slave().Y(), 4);
    EXPECT_THROW(TargetInfo(samples, nullptr), std::invalid_argument);
}

TEST(CalibrationConversion, KeepsEveryElementInItsPlace) {
    // Null yields the built-in calibration, which serves as the reference for the round trip.
    const auto built_in = to_unmanaged(nullptr);
    const StereoCalibrationPtr host = ConvertToManaged(built_in);
    // These elements lie off the diagonal, so a transposed copy would not pass.
    EXPECT_EQ(host->MasterCamera()->Camera()->Item(0, 2), 735.167382336744);
    EXPECT_EQ(host->SlaveCamera()->Projection()->Item(1, 3), 331257.680833758);
    EXPECT_EQ(host->SlaveCamera()->Error(), 0.327071976763349);
    EXPECT_EQ(host->Error(), 0.362934151789917);

    const auto back = to_unmanaged(host);
    const auto matrices = [](const kv::tarsel::camera_calibration& camera) {
        return std::tie(camera.camera, camera.distortion, camera.rotation, camera.projection);
    };
    EXPECT_TRUE(matrices(back.master) == matrices(built_in.master));
    EXPECT_TRUE(matrices(back.slave) == matrices(built_in.slave));
    EXPECT_TRUE(back.fundamental == built_in.fundamental);

    // A camera without matrices is accepted when it is built and refused only on conversion, with
    // the path to the first null member in the message.
    const auto hollow = std::make_shared<CameraCalibration>(nullptr, nullptr, nullptr, nullptr, 0);
    const auto incomplete =
        std::make_shared<StereoCalibration>(host->MasterCamera(), hollow, host->Fundamental(), 0);
    EXPECT_THAT([&] { to_unmanaged(incomplete); },
                ThrowsMessage<std::invalid_argument>(HasSubstr("SlaveCamera.Camera is null")));
}

TEST(FrameConversion, TurnsEachCameraItsOwnWayAndLeavesTheHostImagesAsTheyAre) {
    std::array<char, 8> memory{1, 2, 3, 4, 5, 6, 7, 8};
    const kv::ids::frame frame(memory.data(), {{}, 2015, 2, 3, 10, 15, 30, 250, {}, 2, 4, {}});
    // The frame has the rows 1 2 3 4 and 5 6 7 8. The master is turned clockwise, so its first row
    // is the left column read upwards: 5, 1.
    EXPECT_EQ(upright_master(frame), (analysis_image(4, 2) << 5, 1, 6, 2, 7, 3, 8, 4).finished());
    // The slave is turned the other way, so its first row is the right column read downwards: 4,
    // 8.
    EXPECT_EQ(upright_slave(frame), (analysis_image(4, 2) << 4, 8, 3, 7, 2, 6, 1, 5).finished());
    // The host's frame points into the camera's memory, so it is valid only as long as that memory
    // is.
    EXPECT_EQ(static_cast<const void*>(ConvertToIdsFrameSlave(frame).Image()->Data()),
              memory.data());

    const kept_frame master(frame);
    // The master was kept before the memory is overwritten and the slave after it, so 1 to 8 in
    // one image and 9 in the other prove that a kept frame owns its pixels.
    memory.fill(9);
    kept_frame slave(frame);
    // The two stamps differ, so that the check below shows the measurement carries the master's.
    slave.timestamp += 5ms;
    const Measurement view = ConvertToLaserProfile(make_frame_pair(master, slave));

    const auto& image = *view.MasterImage();
    EXPECT_THAT((std::array{image.Height(), image.Width(), image.Stride(), int(image.Format())}),
                ElementsAre(2, 4, 4, 8));
    EXPECT_THAT(std::vector(image.Data(), image.Data() + 8), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_EQ(view.SlaveImage()->Data()[0], 9);
    EXPECT_EQ(view.Timestamp(), DateTime(2015, 2, 3, 10, 15, 30, 250));
    // Stops the test before back() could be called on an empty array.
    ASSERT_EQ(view.Targets()->size(), 8u);
    EXPECT_FALSE(view.Targets()->back().Reference() || view.Targets()->back().Targets());
}

TEST(ImageContainer, MayBeDisposedOfTwice) {
    ManagedBitmapImageContainer image(std::make_unique<pixel_block>(2, 4), PixelFormat::Gray8, 2, 4,
                                      4);
    image.Dispose();
    image.Dispose();
    // The pixels are gone after disposal, which the container shows by a null pointer.
    EXPECT_EQ(image.Data(), nullptr);
}

TEST(FrameConversion, GivesLocalTimeToTheExactMillisecond) {
    // EST5 means five hours behind UTC without daylight saving, so 15:15:30 UTC has to become
    // 10:15:30. The C library takes up the change with tzset().
    setenv("TZ", "EST5", /*overwrite=*/true);
    tzset();
    const kv::ids::time_stamp second = sys_days(2015y / 2 / 3) + 15h + 15min + 30s;
    for (int ms = 0; ms < 1000; ++ms) {
        const DateTime expected(2015, 2, 3, 10, 15, 30, ms);
        EXPECT_EQ(ConvertToDateTime(second + milliseconds(ms)), expected);
        // Even 9999 ticks more stay within the same millisecond: the fraction is cut off, not
        // rounded.
        EXPECT_EQ(ConvertToDateTime(second + milliseconds(ms) + kv::ids::ticks(9999)), expected);
    }
}

}  // namespace
}  // namespace Kalvora::Tarsel::Interop
