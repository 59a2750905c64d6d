/*
 * Drives a Client against a simulated camera head and checks both how its streams end and which
 * driver calls it makes. Cameras are told apart by id: 3 is the master, 1 the slave. Recorded
 * calls read as "id: function(arguments)", and calls() hands over what has gathered since it was
 * last asked, so a test must fetch it before the step it wants to see alone. head->fail() makes a
 * call whose text contains the given words fail, after which the test goes on with the same
 * client.
 */
#include "client_fixture.hpp"
#include "testing/geometry.hpp"

namespace kv::tarsel::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using texts = std::vector<std::string>;
using ClientTest = client_fixture;

// The first number in the brackets is the output and the last its level. The laser is output 1 on
// the master and output 2 on the slave, and level 1 is off: switching on sends the same call with
// a final 0. The master comes first, and tests rely on that order.
const std::string lasers_off[] = {"3: digital_io(30, [1 0 2 1])", "1: digital_io(30, [2 0 2 1])"};
const std::string leds_off = "3: digital_io(30, [2 0 2 1])";

TEST_F(ClientTest, ConnectsTheLastListedMasterAndSlaveWithTheLightsOff) {
    auto settings = tiny_head();
    // Id 3 is listed twice and id 2 is of no use to the client, so four cameras are opened and two
    // closed again, which leaves one 3 and the 1.
    settings.camera_ids = {1, 3, 2, 3};
    install(settings);
    // No camera is named, so the first such call, the master's, fails. Connecting must still
    // succeed, and the whole setup is still expected for both cameras.
    head->fail("setup_17");
    result_of(client->ConnectAsync());

    texts expected{"camera_count()", "fill_camera_list(4)", "1: open()",  "3: open()",
                   "2: open()",      "3: open()",           "3: close()", "2: close()"};
    for (const std::string camera : {"3: ", "1: "}) {
        for (const char* call :
             {"setup_309()", "setup_17(11)", "setup_215(1, 0, 0, 0)", "setup_363(0)",
              "setup_514(6, [100])", "is_SetAutoParameter(34818, 0)", "is_Exposure(12, 0.5)"}) {
            expected.push_back(camera + call);
        }
    }
    const texts made = calls();
    // Without this check a shorter record would put the iterators below past its end.
    ASSERT_GT(made.size(), expected.size());
    EXPECT_EQ(texts(made.begin(), made.begin() + std::ssize(expected)), expected);
    // Only the beginning and the end of the record are pinned down; the calls in between are left
    // open.
    EXPECT_THAT(texts(made.end() - 3, made.end()),
                ElementsAre(lasers_off[0], lasers_off[1], leds_off));
    EXPECT_TRUE(head->state_of(master_id).open);

    // Connecting again while connected completes without touching the driver.
    result_of(client->ConnectAsync());
    EXPECT_THAT(calls(), IsEmpty());
    result_of(client->DisconnectAsync());
    // The master's memory has to be released before the master closes, and the slave closes last.
    const texts closing = calls();
    EXPECT_THAT(texts(closing.end() - 3, closing.end()),
                ElementsAre("3: release_memory(10)", "3: close()", "1: close()"));
}

TEST_F(ClientTest, FailsToConnectWithoutBothCameras) {
    // No camera at all, a master without a slave, and a slave with a camera that is not the
    // master.
    for (const std::vector<std::uint32_t>& attached : {std::vector<std::uint32_t>{}, {3}, {1, 2}}) {
        auto settings = tiny_head();
        settings.camera_ids = attached;
        install(settings);
        EXPECT_EQ(ending_of(client->ConnectAsync()), "Failed to connect to cameras.");
        EXPECT_FALSE(client->IsConnected());
        // Cameras that were opened during the failed attempt must have been closed again.
        for (const std::uint32_t id : attached) EXPECT_FALSE(head->state_of(id).open);
    }
    // Having no driver at all ends in the same message as missing cameras.
    ids::install_driver(nullptr);
    EXPECT_EQ(ending_of(client->ConnectAsync()), "Failed to connect to cameras.");
    install(tiny_head());
}

TEST_F(ClientTest, SaysSoWhenItIsNotConnected) {
    // Without a connection IsCapturing simply answers false, direct calls throw, and calls that
    // return a stream deliver the error through it.
    EXPECT_FALSE(client->IsCapturing());
    EXPECT_THROW(client->ActualFramerate(), std::runtime_error);
    EXPECT_THROW(client->SetExposureValue(1), std::runtime_error);
    EXPECT_THAT(
        (texts{ending_of(client->StartCaptureAsync()), ending_of(client->SetLedsAsync(true)),
               ending_of(client->SetLasersAsync(true)),
               ending_of(client->AnalyzeNextAsync(nullptr)),
               ending_of(client->WhenSlaveFrameCaptured())}),
        testing::Each(not_connected));
    // Disconnecting is no error here, and none of the refused operations may have reached the
    // driver.
    result_of(client->DisconnectAsync());
    EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(ClientTest, SwitchesTheLightsAndReportsOnlyALaserThatStaysOn) {
    connect();
    using operation = IObservable<Unit> (Client::*)(bool);
    const std::string master_laser_on = "3: digital_io(30, [1 0 2 0])";
    // One switch operation per row: the call that is made to fail, if any, the calls expected in
    // order, and whether the failure reaches the subscriber. A master laser that fails to switch
    // on keeps the slave's from being tried, yet the stream completes. Switching off tries both
    // lasers whichever fails, and then reports the failure. A failing LED is not reported, and
    // fans and binning make no driver call.
    const struct {
        operation member;
        bool on;
        std::string failing;
        texts made;
        bool reported = false;
    } cases[] = {
        {&Client::SetLasersAsync, true, "", {master_laser_on, "1: digital_io(30, [2 0 2 0])"}},
        {&Client::SetLasersAsync, true, master_laser_on, {master_laser_on}},
        {&Client::SetLasersAsync, false, "", {lasers_off[0], lasers_off[1]}},
        {&Client::SetLasersAsync, false, lasers_off[0], {lasers_off[0], lasers_off[1]}, true},
        {&Client::SetLasersAsync, false, lasers_off[1], {lasers_off[0], lasers_off[1]}, true},
        {&Client::SetLedsAsync, true, "", {"3: digital_io(30, [2 0 2 0])"}},
        {&Client::SetLedsAsync, false, leds_off, {leds_off}},
        {&Client::SetFansAsync, true, "", {}},
        {&Client::SetBinningAsync, true, "", {}},
    };
    // The rows share one connection, so each must use up its own failure and its own calls before
    // the next.
    for (const auto& each : cases) {
        if (!each.failing.empty()) head->fail(each.failing);
        EXPECT_EQ(ending_of(std::invoke(each.member, client, each.on)),
                  each.reported ? "Simulated failure of " + each.failing : completed);
        EXPECT_EQ(calls(), each.made);
    }

    // A disposed client can connect again. A laser that fails to switch off while connecting is
    // not reported, unlike one in SetLasersAsync(false).
    client->Dispose();
    head->fail(lasers_off[0]);
    EXPECT_EQ(ending_of(client->ConnectAsync()), completed);
    EXPECT_THAT(calls(), testing::IsSupersetOf({lasers_off[1], leds_off}));
}

TEST_F(ClientTest, SetsTheExposureOfBothCamerasAndReadsTheSlaves) {
    connect();
    // The master's failure is not thrown, and the slave still gets its value.
    head->fail("3: is_Exposure");
    client->SetExposureValue(2.5);
    client->SetAutoExposureReference(128);
    EXPECT_THAT(calls(), ElementsAre("3: is_Exposure(12, 2.5)", "1: is_Exposure(12, 2.5)",
                                     "3: is_SetAutoParameter(32768, 128)",
                                     "1: is_SetAutoParameter(32768, 128)"));

    // The master misses the 90 and stays at 128, while the slave takes it, so a result of 90 shows
    // that the slave is read.
    head->fail("3: is_SetAutoParameter");
    client->SetAutoExposureReference(90);
    EXPECT_EQ(client->GetAutoExposureReference(), 90);
    // If the slave cannot be read, the master's value is the answer, here the 128 it kept.
    head->fail("1: is_SetAutoParameter");
    EXPECT_EQ(client->GetAutoExposureReference(), 128);
}

TEST_F(ClientTest, StreamsRawFramesUntilDisposedFailedOrDisconnected) {
    start();
    EXPECT_TRUE(client->IsCapturing());
    EXPECT_EQ(client->ActualFramerate(), 200);
    // The handler's copy raises the use count to 2, so a count of 1 later proves that the handler
    // itself has been destroyed.
    const auto held = std::make_shared<int>();
    const recorder master(client->WhenMasterFrameCaptured());
    const recorder slave(client->WhenSlaveFrameCaptured());
    // Samples row 5, column 7; the row has to be multiplied by the stride, not the width.
    const recorder disposed(client->WhenMasterFrameCaptured(), [held](const IdsFrame& frame) {
        EXPECT_NEAR(frame.Image()->Data()[5 * frame.Image()->Stride() + 7], 150, 15);
    });
    ASSERT_TRUE(master.receives(3) && slave.receives(3) && disposed.receives(1));

    disposed.dispose();
    // The handler may still be running when dispose() returns, so its release is waited for.
    EXPECT_TRUE(eventually([&] { return held.use_count() == 1; }));
    // A slave that fails ends its own stream with the error, and later requests end with the same
    // one. The master's stream stays open until the client is disposed of.
    head->fail("1: is_WaitForNextImage");
    EXPECT_THAT(slave.wait_for_ending(), HasSubstr("Simulated failure of 1: is_WaitForNextImage"));
    EXPECT_EQ(ending_of(client->AnalyzeNextLaserAsync()), slave.ending());
    client->Dispose();
    EXPECT_EQ(master.ending(), completed);
    // A disposed subscription hears nothing more, not even the completion.
    EXPECT_EQ(disposed.ending(), "");
}

TEST_F(ClientTest, EndsARequestThatGetsNoPairOrCannotBeBuilt) {
    connect();
    // Taken before the request is made, so that the measured time covers all of its wait. Capture
    // is never started, so no pair can arrive and the request completes empty after at least 1100
    // ms.
    const auto start = std::chrono::steady_clock::now();
    const recorder idle(client->AnalyzeNextAsync(nullptr));
    EXPECT_EQ(idle.wait_for_ending(), completed);
    EXPECT_THAT(idle.values(), IsEmpty());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1100));

    // A calibration without cameras is reported through the stream, not thrown by the call.
    const auto incomplete = std::make_shared<StereoCalibration>(nullptr, nullptr, nullptr, 0);
    EXPECT_THAT(ending_of(client->AnalyzeNextAsync(incomplete)), HasSubstr("incomplete"));
}

TEST_F(ClientTest, AnswersManyRequestsAtOnce) {
    start();
    // A single observable is subscribed to 32 times. Each subscription is a request of its own and
    // must get exactly one measurement.
    const IObservable<Measurement> request = client->AnalyzeNextLaserAsync();
    std::vector<recorder<Measurement>> requests;
    for (int k = 0; k < 32; ++k) requests.emplace_back(request);
    for (const auto& each : requests) {
        EXPECT_EQ(each.wait_for_ending(), completed);
        EXPECT_THAT(each.values(), SizeIs(1));
    }
}

TEST_F(ClientTest, RefusesToCalibrateFromViewsWithoutAGrid) {
    start();
    const Measurement no_grid = result_of(client->AnalyzeNextCalibrationAsync());
    EXPECT_THAT(*no_grid.Targets(), IsEmpty());
    // A view without a grid, a laser view and a default-constructed measurement are all refused,
    // with the index of the offending view in the message.
    for (const auto& view : {no_grid, result_of(client->AnalyzeNextLaserAsync()), Measurement()}) {
        EXPECT_EQ(ending_of(client->CalibrateAsync({view})),
                  "Measurement 0 holds no calibration grid.");
    }
    // With no views there is no index to name, and the error comes from OpenCV's calibrateCamera
    // instead.
    EXPECT_THAT(ending_of(client->CalibrateAsync({})), HasSubstr("calibrateCamera"));
}

TEST_F(ClientTest, GivesNoCalibrationViewOfAGridThatOnlyOneCameraSees) {
    start({.frame_rate = 10});
    for (const bool master_sees_it : {true, false}) {
        simulator::scene view = calibration_views().front();
        // In each pass exactly one of the two flags is set, so one camera sees the card and the
        // other does not.
        view.cards[0].hidden_from_master = !master_sees_it;
        view.cards[0].hidden_from_slave = master_sees_it;
        look_at(view);
        EXPECT_THAT(*next(client->AnalyzeNextCalibrationAsync()).Targets(), IsEmpty());
    }
}

TEST_F(ClientTest, MeasuresAndCalibratesThroughTheHead) {
    start({.frame_rate = 10});
    // Measures the current scene with the given calibration and returns the RMS distance from the
    // known targets. The call at(0) throws if no target was found.
    const auto error_with = [&](const StereoCalibrationPtr& calibration) {
        const TargetInfo found = next(client->AnalyzeNextAsync(calibration)).Targets()->at(0);
        EXPECT_THAT(*found.Reference(), SizeIs(7));
        EXPECT_THAT(*found.Targets(), SizeIs(6));
        return rms_error(locations_of(found.Targets()), simulator::sample_targets());
    };
    // Null selects the built-in calibration.
    EXPECT_LT(error_with(nullptr), 0.1);

    std::vector<Measurement> views;
    for (const simulator::scene& scene : calibration_views()) {
        look_at(scene);
        views.push_back(next(client->AnalyzeNextCalibrationAsync()));
    }
    // Points run along y first, 15 apart, with nine to a column: index 116 is 12 * 9 + 8, which
    // gives x = 12 * 15 = 180 and y = 8 * 15 = 120.
    const auto grid = locations_of(views[0].Targets()->at(0).Reference());
    EXPECT_EQ(grid.at(1), Eigen::Vector3d(0, 15, 0));
    EXPECT_EQ(grid.at(116), Eigen::Vector3d(180, 120, 0));

    const StereoCalibrationPtr calibration = result_of(client->CalibrateAsync(views));
    EXPECT_LT(calibration->Error(), 0.1);
    // The calibration views have replaced the scene, so the one with the known targets has to be
    // put back before measuring.
    look_at(simulator::sample_scene());
    EXPECT_LT(error_with(calibration), 0.1);

    // The calibration that is passed is the one that counts: twice the baseline, twice the size.
    (&calibration->SlaveCamera()->Projection()->GetNativePointerUnsafe())[7] *= 2;
    // Element 7 of the row-major 3x4 matrix is row 1, column 3, as 1 * 4 + 3 = 7. It is changed in
    // the caller's object after calibrating, so the request has to read that object and not a
    // remembered result.
    EXPECT_GT(error_with(calibration), 50);
}

}  // namespace
}  // namespace kv::tarsel::test
