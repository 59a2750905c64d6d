/// An analysis request, from the host's subscription to its one result.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>

#include "ClientState.hpp"
#include "Kalvora/Tarsel/Interop/Calibration.hpp"
#include "calibration_conversions.hpp"
#include "forwarding.hpp"
#include "kv/task_pool.hpp"
#include "pair_conversions.hpp"

namespace Kalvora::Tarsel::Interop {

/// Milliseconds that a request waits before it looks at frames.
inline constexpr std::int32_t sleeptime = 100;

// The three kinds of analysis request differ only in what they make of their frame pair.

struct measurement_conversion {
    kv::tarsel::stereo_calibration calibration;

    explicit measurement_conversion(const StereoCalibrationPtr& host_calibration)
        : calibration(to_unmanaged(host_calibration)) {}

    Measurement operator()(const frame_pair& pair) const {
        return ConvertToMeasurement(calibration, pair);
    }
};

template <Measurement (&convert)(const frame_pair&)>
struct plain_conversion {
    explicit plain_conversion(const StereoCalibrationPtr&) {}

    Measurement operator()(const frame_pair& pair) const { return convert(pair); }
};

using calibration_view_conversion = plain_conversion<ConvertToCalibrationMeasurement>;
using laser_view_conversion = plain_conversion<ConvertToLaserProfile>;

/// Analyses have a pool of their own. The allocator keeps some 25 MB for each thread that has run
/// one, so they should not wander over the many threads that waiting requests hold.
struct analyses {
    /// They wait for nobody, and none begins once the process exits.
    static constexpr std::chrono::minutes patience_at_exit{10};
    /// Each uses every core. More at once would starve the capture threads and keep gigabytes.
    static constexpr std::size_t most_threads = 2;
};

inline kv::task_pool& analysis_pool() {
    return kv::task_pool::shared<analyses>();
}

/// The general pool counts too, because the other may come into being only while the process exits.
inline bool is_process_exiting() {
    return analysis_pool().is_winding_down() || kv::task_pool::shared().is_winding_down();
}

/// Analyses one pair on a pool thread, and ends the request.
template <typename Conversion>
struct AnalysisTask {
    frame_pair pair;
    Conversion convert;
    IObserver<Measurement> observer;

    void Execute() const {
        try {
            if (is_process_exiting()) throw std::runtime_error("The process is exiting.");
            observer.on_next(convert(pair));
            observer.on_completed();
        } catch (...) {
            observer.on_error(std::current_exception());
        }
    }
};

/// Gets the pair on a capture thread, and does no more there than start the task.
template <typename Conversion>
struct on_next_pair_functor {
    Conversion convert;
    IObserver<Measurement> observer;
    std::shared_ptr<bool> task_started = std::make_shared<bool>(false);

    void operator()(const frame_pair& pair) const {
        const AnalysisTask<Conversion> task{pair, convert, observer};
        analysis_pool().run([task] { task.Execute(); });
        *task_started = true;
    }
};

template <typename Conversion>
struct AnalysisSubscribeFactory {
    /// One request. Its constructor holds the thread for `sleeptime` and then for a second. Once
    /// begun it runs to its end, whether or not the host still listens.
    struct OnAnalyzeNextSubscibe {
        OnAnalyzeNextSubscibe(const AnalysisSubscribeFactory& factory,
                              const IObserver<Measurement>& observer) {
            std::this_thread::sleep_for(std::chrono::milliseconds(sleeptime));
            const on_next_pair_functor<Conversion> on_pair{Conversion(factory.calibration),
                                                           observer};
            const auto on_end = [observer, task_started = on_pair.task_started] {
                if (!*task_started) observer.on_completed();
            };
            const auto pairs = factory.client->with_controller(when_next_frame_pair_captured);
            pairs.subscribe(on_pair, on_error_functor<Measurement>{observer}, on_end);
        }
    };

    std::shared_ptr<ClientState> client;
    StereoCalibrationPtr calibration = nullptr;  ///< only a measurement reads it

    void AnalyzeNext(const IObserver<Measurement>& observer) const {
        OnAnalyzeNextSubscibe(*this, observer);
    }
};

using AnalyzeNextSubscribeFactory = AnalysisSubscribeFactory<measurement_conversion>;
using AnalyzeNextCalibrationSubscribeFactory =
    AnalysisSubscribeFactory<calibration_view_conversion>;
using AnalyzeNextLaserSubscribeFactory = AnalysisSubscribeFactory<laser_view_conversion>;

using on_next_functor_2 = on_next_pair_functor<measurement_conversion>;
using on_next_functor_3 = on_next_pair_functor<calibration_view_conversion>;
using on_next_functor_4 = on_next_pair_functor<laser_view_conversion>;

using OnNextFunctor = AnalysisTask<measurement_conversion>;
using OnNextFunctor3 = AnalysisTask<calibration_view_conversion>;
using OnNextFunctor4 = AnalysisTask<laser_view_conversion>;

}  // namespace Kalvora::Tarsel::Interop
