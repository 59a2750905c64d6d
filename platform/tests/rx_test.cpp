/*
 * Checks what a subject passes on and when, that handlers neither overlap nor leak exceptions, and
 * that pool work keeps its order. The subject tests publish on the test's own thread and can
 * compare at once, while those that use the pool first wait for an ending or a condition to hold.
 */
#include <atomic>
#include <latch>
#include <numeric>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>

#include "kv/rx/scheduling.hpp"
#include "kv/rx/subject.hpp"
#include "testing/recorder.hpp"

namespace kv::rx {
namespace {

using tarsel::test::eventually;
using tarsel::test::recorder;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(Subject, EndsOnceAndTellsLateSubscribersHow) {
    for (const std::string ending : {"completed", "broken"}) {
        const subject<int> numbers;
        const observer<int>& input = numbers.get_observer();
        input.on_next(1);
        const recorder early(numbers.get_observable());
        input.on_next(2);
        // An error disposes the input observer, so the completion below is then ignored, as the 3
        // is in both rounds.
        if (ending == "broken") input.on_error(std::make_exception_ptr(std::runtime_error(ending)));
        input.on_completed();
        input.on_next(3);

        const recorder late(numbers.get_observable());
        EXPECT_THAT(early.values(), ElementsAre(2));
        EXPECT_THAT(late.values(), IsEmpty());
        EXPECT_EQ(early.ending(), ending);
        EXPECT_EQ(late.ending(), ending);
    }
}

TEST(Subject, LetsAHandlerSubscribeAndUnsubscribe) {
    const subject<int> numbers;
    std::vector<int> seen;
    const auto held = std::make_shared<int>();
    subscription first;
    first = numbers.get_observable().subscribe([&, held](int n) {
        seen.push_back(n);
        first.dispose();
        // Publishing walks a copy of the list, so this subscriber misses the 1 and first sees 2,
        // recorded as 20.
        numbers.get_observable().subscribe(
            [&](int m) { seen.push_back(10 * m); });  // handle dropped
    });
    for (const int n : {1, 2, 3}) numbers.get_observer().on_next(n);

    EXPECT_THAT(seen, ElementsAre(1, 20, 30));
    // The list and its copies have dropped the handler by now, leaving only the local pointer.
    EXPECT_EQ(held.use_count(), 1) << "A disposed subscription keeps its handlers.";
}

TEST(Subject, KeepsAThrowingHandlerFromThePublisherAndTheOthers) {
    const subject<int> numbers;
    const recorder thrower(numbers.get_observable(), [](int) { throw std::runtime_error("no"); });
    // What this throws is dropped, so `other`, later in the list, still completes.
    numbers.get_observable().subscribe(nullptr, nullptr, [] { throw 0; });
    const recorder other(numbers.get_observable());
    for (const int n : {1, 2}) numbers.get_observer().on_next(n);
    numbers.get_observer().on_completed();

    EXPECT_THAT(thrower.values(), ElementsAre(1));
    EXPECT_EQ(thrower.ending(), "no");
    EXPECT_THAT(other.values(), ElementsAre(1, 2));
    EXPECT_EQ(other.ending(), "completed");
}

TEST(Observer, NeverOverlapsItsHandlers) {
    int depth = 0, calls = 0;
    const observer<int> target([&](int n) {
        EXPECT_EQ(++depth, 1);
        ++calls;
        // Queued until this handler returns, so `depth` stays at 1. Each published 1 gives two
        // calls: 2 threads * 500 * 2 = 2000.
        if (n == 1) target.on_next(0);
        std::this_thread::yield();
        --depth;
    });
    const auto publish = [&] {
        for (int k = 0; k < 500; ++k) target.on_next(1);
    };
    std::jthread other(publish);
    publish();
    other.join();
    EXPECT_EQ(calls, 2000);
}

TEST(Scheduling, DeliversInOrderOnAnotherThreadWhileTheSourceStillBlocks) {
    std::vector<int> numbers(200);
    std::iota(numbers.begin(), numbers.end(), 0);
    const auto received = std::make_shared<std::latch>(1);
    // Each thread has its own copy, which is true only where the source is running.
    static thread_local bool is_publishing = false;
    const observable<int> source([=](const observer<int>& output) {
        is_publishing = true;
        for (const int n : numbers) output.on_next(n);
        output.on_completed();
        // Holds the source's thread until the ending has been seen, so delivery cannot depend on
        // the source returning.
        received->wait();
        is_publishing = false;
    });

    const recorder result(observe_on_pool(subscribe_on_pool(source)),
                          [](int) { EXPECT_FALSE(is_publishing); });
    EXPECT_EQ(result.wait_for_ending(), "completed");
    EXPECT_EQ(result.values(), numbers);
    received->count_down();
}

TEST(Scheduling, RunsATaskOnceWhoeverSubscribesAndWhenever) {
    std::atomic<int> runs = 0;
    // Gives 42 on the first run; a second run would give 43.
    const observable<int> task = start_task([&] { return 41 + ++runs; });
    ASSERT_TRUE(eventually([&] { return runs == 1; }));
    for (int subscriber = 0; subscriber < 2; ++subscriber) {
        const recorder result(task);
        EXPECT_EQ(result.wait_for_ending(), "completed");
        EXPECT_THAT(result.values(), ElementsAre(42));
    }
    EXPECT_EQ(recorder(start_task([] { throw std::runtime_error("no"); })).wait_for_ending(), "no");
}

TEST(TaskPool, GrowsOnDemandAndLetsIdleThreadsGo) {
    task_pool pool(std::chrono::milliseconds(10));
    for (int round = 0; round < 2; ++round) {
        const auto all_running = std::make_shared<std::latch>(40);
        // No task returns until all 40 have arrived, so the latch opens only if 40 threads run at
        // once.
        for (int k = 0; k < 40; ++k) pool.run([=] { all_running->arrive_and_wait(); });
        EXPECT_TRUE(eventually([&] { return all_running->try_wait(); }));
        EXPECT_TRUE(eventually([&] { return pool.thread_count() == 0; }));
    }
}

}  // namespace
}  // namespace kv::rx
