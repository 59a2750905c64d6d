/// Moves the work of a stream onto the shared task pool.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "kv/rx/observable.hpp"
#include "kv/rx/subject.hpp"
#include "kv/task_pool.hpp"
#include "kv/unit.hpp"

namespace kv::rx {
namespace detail {

/// Runs jobs on the pool, one at a time and in the order posted.
class strand : public std::enable_shared_from_this<strand> {
public:
    void post(std::function<void()> job) {
        const std::scoped_lock lock(mutex);
        jobs.push_back(std::move(job));
        if (!std::exchange(draining, true)) {
            task_pool::shared().run([self = shared_from_this()] { self->drain(); });
        }
    }

private:
    void drain() {
        while (const std::function<void()> job = take_next()) job();
    }

    std::function<void()> take_next() {
        const std::scoped_lock lock(mutex);
        draining = !jobs.empty();
        if (!draining) return {};
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        return job;
    }

    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    bool draining = false;
};

template <typename Work>
auto result_or_unit(const Work& work) {
    if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
        work();
        return Unit();
    } else {
        return work();
    }
}

}  // namespace detail

/// Subscribes to `source` on a pool thread.
template <typename T>
observable<T> subscribe_on_pool(observable<T> source) {
    return observable<T>([source](const observer<T>& subscriber) {
        task_pool::shared().run([source, subscriber] { source.subscribe(subscriber); });
    });
}

/// Calls the subscriber on pool threads, one call at a time and in order.
template <typename T>
observable<T> observe_on_pool(observable<T> source) {
    return observable<T>([source](const observer<T>& subscriber) {
        const auto calls = std::make_shared<detail::strand>();
        subscriber.lifetime().add(source.subscribe(
            [=](const T& value) { calls->post([=] { subscriber.on_next(value); }); },
            [=](std::exception_ptr error) { calls->post([=] { subscriber.on_error(error); }); },
            [=] { calls->post([=] { subscriber.on_completed(); }); }));
    });
}

/// Starts `work` on the pool now. Every subscriber, early or late, gets its result (`Unit` if it
/// has none) and the completion, or else what it threw.
template <typename Work>
auto start_task(Work work) {
    using T = decltype(detail::result_or_unit(work));
    const auto result = std::make_shared<std::optional<T>>();
    const subject<Unit> done;

    task_pool::shared().run([work = std::move(work), result, outcome = done.get_observer()] {
        try {
            *result = detail::result_or_unit(work);
            outcome.on_completed();
        } catch (...) {
            outcome.on_error(std::current_exception());
        }
    });

    return observable<T>([result, outcome = done.get_observable()](const observer<T>& subscriber) {
        subscriber.lifetime().add(outcome.subscribe(
            nullptr, [=](std::exception_ptr error) { subscriber.on_error(error); },
            [=] {
                subscriber.on_next(**result);
                subscriber.on_completed();
            }));
    });
}

}  // namespace kv::rx
