/*
 * Ends clients, connections and whole processes at awkward moments and checks that every request
 * still ends and every camera is released. Clients are disposed of, destroyed or dropped from
 * within handlers, on capture threads, during a connect and in the middle of an analysis. Two
 * tests run in a process of their own, since they call std::exit with work under way and judge the
 * exit code and the error output.
 */
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <latch>
#include <thread>

#include "analysis_request.hpp"
#include "client_fixture.hpp"

namespace kv::tarsel::test {
namespace {

using testing::AnyOf;
using Lifetime = client_fixture;

TEST_F(Lifetime, HandlersMayUseTheClientDuringADisconnect) {
    start();
    std::latch in_handler(1);
    std::atomic<int> uses = 0;
    // Runs twice, in the frame handler and on completion. Both times capture has stopped but the
    // client must still count as connected, so the uses add up to 2.
    const auto use = [&] {
        client->SetExposureValue(3);
        EXPECT_EQ(client->ActualFramerate(), 0);
        uses += client->IsConnected();
    };
    client->WhenSlaveFrameCaptured().subscribe(
        [&](const IdsFrame&) {
            if (uses > 0) return;
            in_handler.count_down();
            // Holds the handler until the main thread's Dispose() has stopped the capture, so that
            // the use below falls into the disconnect.
            EXPECT_TRUE(eventually([&] { return !client->IsCapturing(); }));
            use();
        },
        nullptr,
        [&] {
            use();
            // Disposes again from within a disconnect already under way, which must not block.
            client->Dispose();
        });
    // Dispose() may start only once a handler is running, or there would be nothing to overlap
    // with.
    in_handler.wait();
    client->Dispose();
    EXPECT_EQ(uses, 2);
    EXPECT_TRUE(is_released());
}

TEST_F(Lifetime, DisposingInAFrameHandlerDisconnectsAndAllowsANewConnection) {
    start();
    // The handler runs on a capture thread, so the disconnect cannot wait for that thread to
    // finish.
    const recorder frames(client->WhenMasterFrameCaptured(),
                          [&](const IdsFrame&) { client->Dispose(); });
    EXPECT_EQ(frames.wait_for_ending(), completed);

    connect();
    result_of(client->StartCaptureAsync());
    result_of(client->AnalyzeNextLaserAsync());
}

TEST_F(Lifetime, ACaptureThreadMayDropTheLastReference) {
    // In a handler.
    start();
    const auto frames = client->WhenSlaveFrameCaptured();
    // Moving leaves the fixture without a reference, so the reset in the handler destroys the
    // client on the capture thread. The stream has to be fetched before this.
    const auto owner = std::make_shared<std::shared_ptr<Client>>(std::move(client));
    EXPECT_EQ(recorder(frames, [owner](const IdsFrame&) { owner->reset(); }).wait_for_ending(),
              completed);
    // The release may go on after the stream has completed, so it is waited for.
    ASSERT_TRUE(eventually([&] { return is_released(); }));

    // With the handler itself, when the failing camera lets go of its subscribers.
    client = std::make_shared<Client>();
    connect();
    const auto master_frames = client->WhenMasterFrameCaptured();
    // The handler now owns the only reference, which goes when the master's failure makes it drop
    // its subscribers.
    master_frames.subscribe([last = std::move(client)](const IdsFrame&) {});
    head->fail("3: is_WaitForNextImage");
}

TEST_F(Lifetime, ARequestEndsOnceWhereverTheClientIsDestroyed) {
    for (const int delay : {0, 50, 100, 105, 300}) {  // asleep, waking, waiting for a pair
        client = std::make_shared<Client>();
        connect();
        const recorder request(client->AnalyzeNextLaserAsync());
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        client.reset();
        // Checked without waiting: the destructor must not return before the cameras are released.
        EXPECT_TRUE(is_released());
        EXPECT_THAT(request.wait_for_ending(), AnyOf(completed, not_connected));
    }
}

TEST_F(Lifetime, AConnectThatTheClientDoesNotOutliveLeavesNothingOpen) {
    for (int round = 0; round < 20; ++round) {
        // The temporary client is destroyed at the end of this statement, while its connect may be
        // waiting, running or done.
        const IObservable<Unit> connecting = Client().ConnectAsync();
        EXPECT_THAT(ending_of(connecting), AnyOf(completed, "The client has been destroyed."));
        EXPECT_TRUE(is_released());
    }
}

TEST_F(Lifetime, ASwitchOffIsCarriedOutBeforeTheCamerasClose) {
    const std::function<void()> endings[] = {[&] { client.reset(); }, [&] { client->Dispose(); },
                                             [&] { result_of(client->DisconnectAsync()); }};
    // The three endings take turns, so each gets 30 rounds to hit an unlucky timing.
    for (int round = 0; round < 90; ++round) {
        // With both capture threads gone, nothing holds the disconnect up.
        install(tiny_head());
        client = std::make_shared<Client>();
        connect();
        result_of(client->SetLasersAsync(true));
        // One failure for each capture thread. Waiting for both streams to end makes sure that
        // both were used up.
        head->fail("is_WaitForNextImage", {.times = 2});
        ending_of(client->WhenMasterFrameCaptured());
        ending_of(client->WhenSlaveFrameCaptured());

        client->SetLasersAsync(true);  // must not overtake the switch-off
        const IObservable<Unit> switching_off = client->SetLasersAsync(false);
        endings[round % std::size(endings)]();
        // Level 1 is off, on output 1 for the master and output 2 for the slave. Were the
        // switch-off skipped or overtaken, the level would be 0.
        ASSERT_EQ(head->state_of(master_id).outputs.at(1), 1u) << round;
        ASSERT_EQ(head->state_of(slave_id).outputs.at(2), 1u) << round;
        ASSERT_EQ(ending_of(switching_off), completed);
    }
}

/// An analysis that fails, or waits to be let go, as the test wants.
struct steered_conversion {
    // Static because the factory builds the conversions itself and leaves the test no object to
    // reach. It must be set before a request gets as far as its analysis.
    static inline std::function<void()> step;
    explicit steered_conversion(const StereoCalibrationPtr&) {}

    Measurement operator()(const frame_pair& pair) const {
        step();
        return ConvertToLaserProfile(pair);
    }
};

/// Connects and starts `state`. Each subscription to the result holds its thread for 1.1 s.
IObservable<Measurement> steered_request(const std::shared_ptr<ClientState>& state) {
    state->Connect();
    state->StartCapture();
    const AnalysisSubscribeFactory<steered_conversion> factory{state};
    return IObservable<Measurement>(std::bind_front(&decltype(factory)::AnalyzeNext, factory));
}

TEST_F(Lifetime, AnAnalysisEndsItsRequestEvenIfItFailsOrOutlivesTheClient) {
    install(running_head());
    const auto state = std::make_shared<ClientState>();
    const IObservable<Measurement> request = steered_request(state);

    // An exception on the analysis thread has to become the error of the stream.
    steered_conversion::step = [] { throw std::runtime_error("no analysis"); };
    EXPECT_EQ(ending_of(request), "no analysis");

    // Shuts the client's state down from inside the analysis. The measurement must still arrive,
    // with images that can be read after the cameras have gone. Since step is static, it keeps its
    // reference to the state beyond this test.
    steered_conversion::step = [state] { state->Finalize(); };
    EXPECT_NEAR(result_of(request).SlaveImage()->Data()[47], 150, 15);
    EXPECT_TRUE(is_released());
}

/// Runs in a process of its own, and ends it while two analyses run and six wait their turn.
[[noreturn]] void exit_during_a_burst() {
    // Static, because pool threads and the exit handler use the counters after this function's
    // frame is no longer of use.
    static std::atomic<int> begun = 0, values = 0, errors = 0, subscribed = 0;
    // Exit handlers and static destructors run in reverse order, so this early registration prints
    // after whatever is set up later has been torn down, when the counts are final.
    std::atexit([] { std::cerr << begun << " begun, " << values << " + " << errors << " ended"; });
    steered_conversion::step = [] {
        ++begun;
        // Keeps both running analyses busy until the exit has begun to wind the pool down, so the
        // other six cannot start before that.
        EXPECT_TRUE(eventually([] { return analysis_pool().is_winding_down(); }));
    };

    ids::install_driver(simulator::simulated_head::create(running_head()));
    const auto request = steered_request(std::make_shared<ClientState>());
    for (int k = 0; k < 8; ++k) {
        // Subscribing blocks its thread, so each request is started from a pool thread of its own
        // to bring them close together.
        task_pool::shared().run([request] {
            request.subscribe([](const Measurement&) { ++values; }, [](auto) { ++errors; });
            ++subscribed;
        });
    }
    EXPECT_TRUE(eventually([] { return subscribed == 8 && begun >= 2; }));
    std::exit(0);
}

TEST(LifetimeDeathTest, TwoAnalysesRunAtOnceAndAnExitEndsThoseThatWait) {
    // The two that had begun deliver their values and the six that waited get an error, so all
    // eight requests end.
    EXPECT_EXIT(exit_during_a_burst(), testing::ExitedWithCode(0), "^2 begun, 2 \\+ 6 ended$");
}

TEST_F(Lifetime, OperationsMayOverlapFromAnyThreads) {
    install(running_head());
    const std::function<std::string()> operations[] = {
        [&] { return ending_of(client->ConnectAsync()); },
        [&] { return ending_of(client->DisconnectAsync()); },
        [&] { return ending_of(client->StartCaptureAsync()); },
        [&] { return ending_of(client->StopCaptureAsync()); },
        [&] { return ending_of(client->SetLasersAsync(false)); },
        [&] {
            // The handler uses the client from the capture thread while other threads connect and
            // disconnect it.
            client->WhenMasterFrameCaptured().subscribe(
                [&](const IdsFrame&) { client->SetAutoExposureReference(client->IsCapturing()); });
            return completed;
        },
    };
    {
        // The inner scope joins all threads before the client is disposed of. They refer to
        // elements of operations, which outlives them.
        std::vector<std::jthread> threads;
        for (const auto& operation : operations) {
            threads.emplace_back([&] {
                for (int k = 0; k < 100; ++k) {
                    EXPECT_THAT(operation(), AnyOf(completed, not_connected));
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
    }
    client->Dispose();
}

/// Runs in a process of its own, and ends it in the middle of things.
[[noreturn]] void exit_with_requests_under_way() {
    ids::install_driver(simulator::simulated_head::create());
    // Being static, it is destroyed during the exit. Its destructor still uses the client and
    // aborts unless the lasers can be switched off, which would change the exit code.
    static struct host {
        Client client;
        ~host() {
            if (ending_of(client.SetLasersAsync(false)) != completed) std::abort();
        }
    } app;
    Client& client = app.client;
    result_of(client.ConnectAsync());
    result_of(client.StartCaptureAsync());
    client.WhenMasterFrameCaptured().subscribe(nullptr);

    // So close together that at the exit some analyse, some wait for a pair and some sleep.
    static std::atomic<bool> has_result = false;
    for (int k = 0; k < 7; ++k) {
        client.AnalyzeNextAsync(nullptr).subscribe([&](const Measurement&) {
            // Only the first result makes a further request, and its handler blocks until that one
            // ends, so the exit may also meet a handler that is waiting.
            if (!has_result.exchange(true)) ending_of(client.AnalyzeNextLaserAsync());
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::exit(0);
}

TEST(LifetimeDeathTest, AProcessExitsCleanlyWithRequestsUnderWay) {
    // The new process overwrites what it frees. The sanitizers do not see into OpenCV.
    setenv("MALLOC_PERTURB_", "165", /*overwrite=*/true);
    // Without the thread cache, freed blocks do not skip the overwriting. The C library reads both
    // variables at program start, so they act on the newly started process and not on this one.
    setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", /*overwrite=*/true);
    // The error output must be empty, so a message from a sanitizer or an assertion fails the test
    // too.
    EXPECT_EXIT(exit_with_requests_under_way(), testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace kv::tarsel::test
