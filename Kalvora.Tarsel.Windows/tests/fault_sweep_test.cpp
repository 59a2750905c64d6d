/*
 * Finds out which driver calls a complete cycle of use makes, then repeats the cycle once for each
 * of them with that call failing. Whatever fails, the client must end up disconnected, hold
 * nothing but what the failing call itself kept back, and deliver a view in the next cycle on the
 * same head. A driver call added to the client is covered without changes here, as long as the
 * cycle reaches it.
 */
#include <set>

#include "client_fixture.hpp"

namespace kv::tarsel::test {
namespace {

using testing::AnyOf;
using testing::HasSubstr;

struct FaultSweep : client_fixture {
    /// Connects, starts, asks for a laser view, stops and disconnects, whatever comes of each step.
    /// @return the number of views delivered
    std::size_t run_cycle() {
        // Waits for the stream to end and accepts only the known endings. A stream that fails must
        // not have delivered a value before.
        const auto expect_end = [](const auto& stream) {
            const recorder result(stream);
            EXPECT_THAT(result.wait_for_ending(),
                        AnyOf(completed, not_connected, "Error getting camera list.",
                              HasSubstr("Simulated failure"), HasSubstr("could not be read")));
            EXPECT_LE(result.values().size(), result.ending() == completed ? 1u : 0u);
            return result.values().size();
        };
        expect_end(client->ConnectAsync());
        expect_end(client->StartCaptureAsync());
        // Each camera loses an image before the view is requested. A cycle without another failure
        // must deliver its view all the same.
        for (const std::uint32_t id : {master_id, slave_id}) {
            head->lose_images(id, ids::loss_cause::usb_transfer_failed, 1);
        }
        const std::size_t views = expect_end(client->AnalyzeNextLaserAsync());
        expect_end(client->StopCaptureAsync());
        expect_end(client->DisconnectAsync());
        return views;
    }

    /// The distinct calls of a cycle. Of those that are made for each memory, the first stands
    /// for all.
    std::set<std::string> calls_of_a_cycle() {
        install(running_head());
        run_cycle();
        std::set<std::string> distinct;
        for (const std::string& call : head->take_calls()) {
            const auto is = [&](const char* name) { return call.find(name) != std::string::npos; };
            const bool per_memory = is("add_to_sequence") || is("release_memory") ||
                                    is("is_GetImageInfo") || is("is_UnlockSeqBuf");
#ifndef NDEBUG
            if (is("close") || is("teardown") || is("error_text")) continue;  // These are asserted.
#endif
            // Cutting at the bracket turns "3: release_memory(10)" into "3: release_memory". The
            // camera stays in the text, so each of the two keeps an entry of its own.
            distinct.insert(per_memory ? call.substr(0, call.find('(')) : call);
        }
        return distinct;
    }
};

TEST_F(FaultSweep, EveryFailingCallLeavesAClientThatWorksAgain) {
    const std::set<std::string> distinct = calls_of_a_cycle();
    // Guards against a sweep that passes because the cycle stopped early and recorded too little.
    EXPECT_THAT(distinct, testing::IsSupersetOf({"camera_count()", "1: is_UnlockSeqBuf",
                                                 "3: is_CaptureStatus(2)", "3: release_memory"}));
    for (const std::string& call : distinct) {
        SCOPED_TRACE(call);
        install(running_head());
        head->fail(call);
        run_cycle();

        EXPECT_FALSE(client->IsConnected());
        for (const std::uint32_t id : {master_id, slave_id}) {
            const std::string camera = std::to_string(id) + ": ";
            // A camera may stay open only if its own close() was the call that failed.
            EXPECT_EQ(head->state_of(id).open, call == camera + "close()");
            // Likewise the count must be 1 if releasing a memory of this camera failed, and 0
            // otherwise.
            EXPECT_EQ(head->state_of(id).registered_memories, call == camera + "release_memory");
        }
        // The failure is used up by now, so this cycle has to succeed and also clear what the
        // failed one left behind.
        EXPECT_EQ(run_cycle(), 1u);
        EXPECT_TRUE(is_released());
    }
}

}  // namespace
}  // namespace kv::tarsel::test
