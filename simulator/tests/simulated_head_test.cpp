/*
 * Drives the simulated head through the same camera and buffer classes and driver calls that real
 * capture uses, and checks the rules it must keep: one owner for each camera, no writing into a
 * memory that is still locked, and no slave frames without the master. The fixture installs the
 * head as the driver before a camera is opened. Frames come from explicit `deliver` calls, except
 * in the last test, where the head runs by itself.
 */
#include "tarsel/simulator/simulated_head.hpp"

#include "ids/camera.hpp"
#include "ids/capture_buffer.hpp"
#include "testing/head_fixture.hpp"
#include "testing/support.hpp"

namespace kv::tarsel::test {
namespace {

using namespace ids;
using SimulatedHead = head_fixture;

struct waited {
    status result;
    char* memory = nullptr;
    std::int32_t memory_id = 0;
};

// Asks for a minute, but the fixture's heads set `longest_wait` to 5 ms, so an expected timeout
// costs little. `memory` is only worth reading after success.
waited wait_on(const camera& source) {
    waited image{};
    image.result =
        sdk()->is_WaitForNextImage(source.handle(), 60'000, &image.memory, &image.memory_id);
    return image;
}

TEST_F(SimulatedHead, LendsACameraToOneOwnerAtATime) {
    handle_type stale = 0;
    {
        const camera first({master_id, {}});
        stale = first.handle();
        EXPECT_THROW(camera({master_id, {}}), std::runtime_error);
    }
    const camera second({master_id, {}});
    // The same camera is open again by now, yet the handle of its former owner must stay refused.
    EXPECT_NE(head->start_capture(stale, 0), IS_SUCCESS);
    EXPECT_EQ(last_error_text(stale), "The handle is not that of an open camera.");
    EXPECT_EQ(head->start_capture(second.handle(), 0), IS_SUCCESS);
}

TEST_F(SimulatedHead, ReportsALossRatherThanWriteIntoALockedMemory) {
    const camera source({master_id, {}});
    const capture_buffer buffer(source, 1);
    head->show({});
    head->deliver(master_id, at(0));
    const waited image = wait_on(source);
    ASSERT_EQ(image.result, IS_SUCCESS);
    // Index 47 is the last of the 8 * 6 pixels. Zeroing it leaves a mark that another frame of
    // grey 150 would overwrite.
    EXPECT_EQ(std::exchange(image.memory[47], 0), static_cast<char>(150));

    // The only memory is still locked, so this frame has nowhere to go and is reported once as a
    // capture status event.
    head->deliver(master_id, at(40));
    EXPECT_EQ(image.memory[47], 0);
    EXPECT_EQ(wait_on(source).result, capture_status_event);
    EXPECT_EQ(wait_on(source).result, wait_timed_out);

    EXPECT_EQ(head->is_UnlockSeqBuf(source.handle(), image.memory_id, image.memory), IS_SUCCESS);
    head->deliver(master_id, at(80));
    EXPECT_EQ(wait_on(source).memory, image.memory);
    EXPECT_EQ(image.memory[47], static_cast<char>(150));
}

TEST_F(SimulatedHead, RunsTheSlaveOnlyOnTheMastersTrigger) {
    // Replaces the fixture's head, so it has to come before the cameras are opened.
    install(running_head());
    const camera master({master_id, {}}), slave({slave_id, {}});
    const capture_buffer buffer(slave, 2);
    master.trigger().set_source(camera_trigger_source::master);
    slave.trigger().set_source(camera_trigger_source::slave);

    head->start_capture(slave.handle(), 0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(wait_on(slave).result, wait_timed_out);
    head->start_capture(master.handle(), 0);
    EXPECT_TRUE(eventually([&] { return wait_on(slave).result == IS_SUCCESS; }));
}

}  // namespace
}  // namespace kv::tarsel::test
