/*
 * Checks the capture controllers against a simulated head: the order of their driver calls, their
 * clean-up, and what subscribers and the log receive. A test delivers images, reports losses or
 * makes a call fail; the controller's own thread reacts, so the tests wait for a recorded call or
 * a received frame before they go on. `log_of` wraps a controller's whole life, so its log also
 * covers the end of the loop. The master is camera 3 and the slave camera 1, as the prefixes of
 * the calls show.
 */
#include <optional>

#include "ids/master_slave_capture_controller.hpp"
#include "testing/head_fixture.hpp"
#include "testing/recorder.hpp"

namespace kv::tarsel::test {
namespace {

using namespace ids;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;
using texts = std::vector<std::string>;

struct Capture : head_fixture {
    // The cameras are members and already open here, so this drops the calls that opened them.
    Capture() { head->take_calls(); }

    /// What a controller on the master logs while `events` happen and until it is destroyed.
    /// The master's handle reads "H".
    template <typename Events>
    std::string log_of(Events events) {
        std::string log = output_of([&] {
            const capture_controller controller(master);
            // The recorder is kept in the fixture because tests read its frames and ending after
            // the controller is gone.
            frames.emplace(controller.when_frame_captured());
            events();
        });
        const std::string handle = std::to_string(master.handle());
        // Each replacement removes one match, so the search ends. The bracket in the pattern
        // leaves numbers elsewhere alone, such as the timeout in "(H, 1000".
        for (std::size_t at; (at = log.find('(' + handle)) != std::string::npos;) {
            log.replace(at + 1, handle.size(), "H");
        }
        return log;
    }

    // Each look takes the record away, so a call is found once, and a later search for the same
    // call waits for a new one.
    [[nodiscard]] bool sees_call(const std::string& call) {
        return eventually([&] { return std::ranges::count(head->take_calls(), call) > 0; });
    }

    const camera master{{master_id, {}}};
    const camera slave{{slave_id, {}}};
    std::optional<recorder<frame>> frames;
};

// Queue first, then position (9) and size (16) of the area, then ten memories of 8 by 6 pixels at
// 8 bits, each added to the sequence before the next is registered.
texts set_up_calls(const std::string& camera) {
    texts made{camera + "set_up_queue(0)", camera + "area_of_interest(9)",
               camera + "area_of_interest(16)"};
    for (int id = 1; id <= 10; ++id) {
        made.push_back(camera + "register_memory(8, 6, 8)");
        made.push_back(camera + "add_to_sequence(" + std::to_string(id) + ")");
    }
    return made;
}

texts teardown_calls(const std::string& camera) {
    texts made{camera + "teardown_69()", camera + "teardown_429()"};
    for (int id = 1; id <= 10; ++id)
        made.push_back(camera + "release_memory(" + std::to_string(id) + ")");
    return made;
}

texts operator+(texts first, const texts& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(Capture, CallsTheCamerasInOrderEvenIfTheyRefuseTheIoSetUp) {
    // Three `digital_io` commands to two cameras make six refusals, and `setup_362` adds one for
    // each camera.
    head->fail("digital_io", {.times = 6});
    head->fail("setup_362", {.times = 2});
    std::optional<master_slave_capture_controller> pair(std::in_place, master, slave);
    // Members are built before the constructor body runs, so both buffers exist before the
    // triggers are set. The record shows decimals: 4104 is 0x1008, and commands 20, 35 and 18 are
    // 0x14, 0x23 and 0x12.
    EXPECT_EQ(calls(), set_up_calls("3: ") + set_up_calls("1: ") +
                           texts({"3: set_trigger_mode(4104)", "1: set_trigger_mode(4097)",
                                  "3: digital_io(20, [1])", "1: digital_io(20, [1])",
                                  "3: digital_io(35, [0])", "1: digital_io(35, [0])",
                                  "3: setup_362(0)", "1: setup_362(0)",
                                  "3: digital_io(18, [0 1000])", "1: digital_io(18, [0 1000])"}));

    pair->start_capture();
    pair->actual_framerate();
    pair->stop_capture();
    EXPECT_THAT(calls(),
                ElementsAre("1: start_capture(0)", "3: start_capture(0)", "1: frame_rate()",
                            "1: stop_capture(16384)", "3: stop_capture(16384)"));

    pair->start_capture();
    calls();
    pair.reset();
    // No stop is sent although the pair was capturing, and the slave goes first because members
    // are destroyed in reverse order.
    EXPECT_EQ(calls(), teardown_calls("1: ") + teardown_calls("3: "));
}

TEST_F(Capture, IsCapturingOnlyChangesWhenBothCamerasHaveObeyed) {
    master_slave_capture_controller pair(master, slave);
    // If the slave refuses, the master is never asked. If the master refuses, the slave has
    // already started and is not stopped again, yet the pair does not count as capturing.
    for (const char* call : {"1: start_capture", "3: start_capture"}) {
        head->fail(call);
        EXPECT_THROW(pair.start_capture(), std::runtime_error);
        EXPECT_FALSE(pair.is_capturing());
        EXPECT_FALSE(head->state_of(master_id).capturing);
    }
    pair.start_capture();
    head->fail("1: stop_capture");
    // The exception leaves `stop_capture` before the master is asked and before the flag is
    // cleared.
    EXPECT_THROW(pair.stop_capture(), std::runtime_error);
    EXPECT_TRUE(pair.is_capturing());
    pair.stop_capture();
    EXPECT_FALSE(pair.is_capturing());
}

TEST_F(Capture, LeavesNothingBehindWhenConstructionFails) {
    std::thread([] {}).join();  // A sanitizer starts a thread of its own along with the first.
    const std::ptrdiff_t threads = thread_count();
    // The number is how many calls succeed before the failure: `area_of_interest` with 1 fails at
    // the size query, `register_memory` with 9 at the tenth memory.
    const std::pair<std::string, int> steps[] = {{"set_up_queue", 0},     {"area_of_interest", 0},
                                                 {"area_of_interest", 1}, {"register_memory", 0},
                                                 {"register_memory", 9},  {"add_to_sequence", 0},
                                                 {"add_to_sequence", 9},  {"set_trigger_mode", 0}};
    // A failure in the slave's steps comes when the master's controller is complete, so its
    // memories and running thread must be cleaned up as well.
    for (const std::string camera : {"3: ", "1: "}) {
        for (const auto& [call, skip] : steps) {
            SCOPED_TRACE(camera + call);
            head->fail(camera + call, {.skip = skip});
            EXPECT_THAT([&] { master_slave_capture_controller(master, slave); },
                        testing::ThrowsMessage<std::runtime_error>(HasSubstr(camera + call)));
            EXPECT_EQ(head->state_of(master_id).registered_memories, 0);
            EXPECT_EQ(head->state_of(slave_id).registered_memories, 0);
            EXPECT_TRUE(eventually([&] { return thread_count() <= threads; }));
        }
    }
}

TEST_F(Capture, PublishesFramesOutlivesTimeOutsAndCompletes) {
    const std::string log = log_of([&] {
        // The loop asks for the error text after a timed-out wait, so this makes sure that the
        // time-out is logged before the first frame.
        EXPECT_TRUE(sees_call("3: error_text()"));
        for (std::size_t k = 0; k < 25; ++k) {  // more frames than memories
            head->deliver(master_id, at(static_cast<int>(k)));
            ASSERT_TRUE(frames->receives(k + 1));
        }
    });
    EXPECT_THAT(log, testing::StartsWith("Warning: Timed out. - is_WaitForNextImage(H, 1000, "
                                         "&frame_data, &frame_id);\n"));
    EXPECT_THAT(log, testing::EndsWith("Info: Completed capture loop successfully. - "
                                       "when_frame_captured_loop(H, 1000, observer);\n"));
    EXPECT_EQ(frames->ending(), "completed");
    EXPECT_EQ(frames->values().at(24).timestamp, at(24));
    // Only the view's size is read, as the pixels were valid only while the frame was published.
    EXPECT_EQ(frames->values().at(24).image.width(), 8);
}

TEST_F(Capture, WarnsOfAnImageItCannotReadOrHandBackAndGoesOn) {
    const std::string log = log_of([&] {
        // Image 1 is not published but is still handed back. Image 2 is published but stays
        // locked. That leaves two frames received and one busy memory.
        head->fail("is_GetImageInfo(1)");
        head->fail("is_UnlockSeqBuf(2)");
        for (const int time : {1, 2, 3}) head->deliver(master_id, at(time));
        EXPECT_TRUE(sees_call("3: is_UnlockSeqBuf(3)"));
        EXPECT_EQ(head->state_of(master_id).busy_memories, 1);
    });
    EXPECT_THAT(frames->values(), SizeIs(2));
    EXPECT_THAT(log, HasSubstr("Warning: Simulated failure of 3: is_GetImageInfo(1) - "
                               "is_GetImageInfo(H, 1, &image_info, sizeof(image_info));\n"));
    EXPECT_THAT(log, ContainsRegex("Warning: Simulated failure of 3: is_UnlockSeqBuf.2. - "
                                   "is_UnlockSeqBuf.H, 2, -?[0-9]+.;\n"));
}

TEST_F(Capture, LogsKnownLossesAndAlwaysResetsTheCounters) {
    const std::string log = log_of([&] {
        const auto lose = [&](int cause, std::uint32_t count) {
            head->lose_images(master_id, cause, count);
            // Waiting for the reset, command 1, lets the thread deal with each loss before the
            // next is reported.
            EXPECT_TRUE(sees_call("3: is_CaptureStatus(1)"));
        };
        lose(199, 4);
        lose(164, 1);           // no known cause
        lose(162, 0x80000000);  // negative
        // One failure meets the read and one the reset, so the loss of cause 214 never reaches the
        // log under its name.
        head->fail("is_CaptureStatus", {.times = 2});
        lose(214, 1);
    });
    const std::string loss =
        "Warning: IS_CAP_STATUS_USB_TRANSFER_FAILED (4) - is_WaitForNextImage(H, 1000, "
        "&frame_data, &frame_id);\n";
    EXPECT_THAT(log, HasSubstr(loss));
    // First and last match coincide, so only one loss was logged. "IS_CAPTURE_STATUS" does not
    // match this pattern.
    EXPECT_EQ(log.find("IS_CAP_STATUS"), log.rfind("IS_CAP_STATUS"));
    EXPECT_THAT(log,
                HasSubstr("Warning: Simulated failure of 3: is_CaptureStatus(2) - "
                          "is_CaptureStatus(H, IS_CAPTURE_STATUS_INFO_CMD_GET, nullptr, 0);\n"
                          "Warning: Simulated failure of 3: is_CaptureStatus(1) - "
                          "is_CaptureStatus(H, IS_CAPTURE_STATUS_INFO_CMD_RESET, nullptr, 0);\n"));
    EXPECT_EQ(frames->ending(), "completed");
    EXPECT_STREQ(capture_status_name(229), "IS_CAP_STATUS_ETH_MISSED_IMAGES");
    EXPECT_STREQ(capture_status_name(164), "...");
}

TEST_F(Capture, EndsTheStreamWithTheCamerasTextWhenAWaitFails) {
    const std::string text = "Simulated failure of 3: is_WaitForNextImage(1000)";
    const std::string log = log_of([&] {
        head->fail("is_WaitForNextImage");
        // Waiting here, while the controller still lives, shows that the failure ended the stream
        // and not the destructor.
        EXPECT_EQ(frames->wait_for_ending(), text);
    });
    EXPECT_THAT(log,
                testing::EndsWith("Error: " + text +
                                  " - is_WaitForNextImage(H, 1000, &frame_data, &frame_id);\n"));
}

TEST_F(Capture, SurvivesASubscriberThatThrows) {
    const capture_controller controller(master);
    const recorder thrower(controller.when_frame_captured(),
                           [](const frame&) { throw std::runtime_error("no"); });
    const recorder other(controller.when_frame_captured());
    for (const int time : {1, 2}) head->deliver(master_id, at(time));

    EXPECT_TRUE(other.receives(2));
    // A memory is unlocked only after the handlers return, so this can lag behind the second frame
    // and is polled.
    EXPECT_TRUE(eventually([&] { return is_drained(); }));
    EXPECT_EQ(thrower.ending(), "no");
}

}  // namespace
}  // namespace kv::tarsel::test
