/*
 * Checks first_pair_in_sync, which joins the frames of two cameras into at most one pair. Two
 * subjects play the cameras, and a script publishes their frames in a chosen order, so that the
 * limits can be tested to the tick. In the cases here a pair counts as in sync if the master is
 * less than 15 ms later than the slave; a later slave is accepted even at 299 ms. Further tests
 * cover cameras that complete, fail or publish at the same moment.
 */
#include "frame_pair.hpp"

#include <barrier>
#include <optional>

#include "client_fixture.hpp"

namespace kv::tarsel::test {
namespace {

using namespace std::chrono_literals;
using camera_input = const rx::observer<ids::frame>&;
using testing::SizeIs;

// The pixel is static because the frame refers to it and outlives this call. The stamp is set
// afterwards, as the date fields cannot express single ticks.
ids::frame frame_at(ids::ticks time) {
    static constexpr char pixel = 0;
    ids::frame frame(&pixel, {{}, 2015, 2, 3, 0, 0, 0, 0, {}, 1, 1, {}});
    frame.timestamp = ids::time_stamp(time);
    return frame;
}

/// What a subscriber gets if `script` plays the two cameras and the time is up right after.
/// The slave publishes `meanwhile`, if any, while a pair is being delivered.
template <typename Script>
recorder<frame_pair> pairs_from(Script script, std::optional<ids::frame> meanwhile = {}) {
    const rx::subject<ids::frame> master, slave;
    // The script runs inside the subscription to the slave, right after the slave has its
    // subscriber. The master must have been subscribed to by then, because a subject does not
    // replay earlier frames.
    const rx::observable<ids::frame> slave_then_script([&](camera_input subscriber) {
        slave.get_observable().subscribe(subscriber);
        script(master.get_observer(), slave.get_observer());
    });
    return recorder(first_pair_in_sync(master.get_observable(), slave_then_script, {}),
                    [&](const frame_pair&) {
                        // The frame is taken out before it is published, so a second pair
                        // delivered from within this call would not publish it again.
                        if (meanwhile) slave.get_observer().on_next(*std::exchange(meanwhile, {}));
                    });
}

TEST(FramePairs, TakeTheFirstPairInSync) {
    using stamps = std::vector<ids::ticks>;
    // Letter k of cameras says who publishes at times[k]; pair holds the master's stamp, then the
    // slave's. In "sms" the master at 15 ms is too late for the slave at 0 ms, but pairs with the
    // slave at 40 ms. In "mmsms" the newer master frame, 1 ms, replaces the first, and nothing is
    // delivered after the first pair.
    const struct {
        std::string_view cameras;
        stamps times, pair;
    } cases[] = {
        {"", {}, {}},
        {"mm", {0ms, 40ms}, {}},
        {"sm", {0ms, 15ms - ids::ticks(1)}, {15ms - ids::ticks(1), 0ms}},
        {"sm", {0ms, 15ms}, {}},
        {"sms", {0ms, 15ms, 40ms}, {15ms, 40ms}},
        {"mmsms", {0ms, 1ms, 300ms, 300ms, 300ms}, {1ms, 300ms}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.cameras);
        const auto result = pairs_from([&](camera_input master, camera_input slave) {
            for (std::size_t k = 0; k < each.times.size(); ++k) {
                (each.cameras[k] == 'm' ? master : slave).on_next(frame_at(each.times[k]));
            }
        });
        stamps delivered;
        for (const auto& [master, slave] : result.values()) {
            delivered.push_back(master.timestamp.time_since_epoch());
            delivered.push_back(slave.timestamp.time_since_epoch());
        }
        EXPECT_EQ(delivered, each.pair);
        EXPECT_EQ(result.ending(), completed);
    }
}

TEST(FramePairs, OutlastACameraThatCompletesButNotOneThatFails) {
    for (const bool fails : {false, true}) {
        const auto result = pairs_from([&](camera_input master, camera_input slave) {
            // The slave's last frame stays available after it completes, so the later master frame
            // still finds its partner. An error ends the result at once, and that frame is
            // dropped.
            slave.on_next(frame_at(0ms));
            if (fails) slave.on_error(std::make_exception_ptr(std::runtime_error("unplugged")));
            slave.on_completed();
            master.on_next(frame_at(0ms));
        });
        EXPECT_THAT(result.values(), SizeIs(fails ? 0 : 1));
        EXPECT_EQ(result.ending(), fails ? "unplugged" : completed);
    }
}

TEST(FramePairs, GiveOnePairWhenBothCamerasCompleteOneAtOnce) {
    // The one order in which a second pair can get through, which the race below seldom hits.
    const auto in_sync = [](camera_input master, camera_input slave) {
        slave.on_next(frame_at(0ms));
        master.on_next(frame_at(0ms));
    };
    // The frame at 1 ms would also be in sync with the master's at 0 ms, and it arrives while the
    // first pair is still being delivered.
    EXPECT_THAT(pairs_from(in_sync, frame_at(1ms)).values(), SizeIs(1));

    for (int round = 0; round < 200; ++round) {
        const auto result = pairs_from([](camera_input master, camera_input slave) {
            // These two are 100 ms apart and do not pair. Each of the two frames that follow fits
            // the one already held from the other camera, 0 with 0 and 100 with 100, so both
            // threads complete a pair at once and only one may get through.
            master.on_next(frame_at(100ms));
            slave.on_next(frame_at(0ms));
            std::barrier together(2);
            // Declared after the barrier, so the thread is joined before the barrier is destroyed.
            const std::jthread other([&] {
                together.arrive_and_wait();
                master.on_next(frame_at(0ms));
            });
            together.arrive_and_wait();
            slave.on_next(frame_at(100ms));
        });
        ASSERT_THAT(result.values(), SizeIs(1));
    }
}

}  // namespace
}  // namespace kv::tarsel::test
