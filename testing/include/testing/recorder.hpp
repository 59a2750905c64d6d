/*
 * Records what a stream delivers so that a test can wait for it and compare it later. The handlers
 * passed to `subscribe` write into a mutex-protected state, which the accessors copy from under
 * the same lock, so the stream may deliver on another thread while the test polls. A value after
 * the end, or a second end, fails the running test.
 */
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kv/rx/observable.hpp"
#include "testing/support.hpp"

namespace kv::tarsel::test {

// The type behind an exception_ptr can only be reached by rethrowing it. The error must be
// non-null and hold a std::exception, as anything else passes through.
inline std::string message_of(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    }
}

/// Subscribes to a stream and keeps what it delivers, from any thread.
template <typename T>
class recorder {
public:
    /// `also` is called with each value, once that has been recorded.
    explicit recorder(const rx::observable<T>& stream,
                      typename rx::observer<T>::next_handler also = nullptr)
        : subscription(stream.subscribe(
              [record = shared, also](const T& value) {
                  // `add` has released the lock by the time `also` runs, so `also` may call
                  // `values()` and will find this value there.
                  record->add(value);
                  if (also) also(value);
              },
              [record = shared](std::exception_ptr error) { record->end(message_of(error)); },
              [record = shared] { record->end("completed"); })) {}

    std::vector<T> values() const {
        const std::scoped_lock lock(shared->mutex);
        return shared->values;
    }

    [[nodiscard]] bool receives(std::size_t count) const {
        return eventually([&] { return values().size() >= count; });
    }

    /// "completed", the error's message, or nothing while the stream goes on.
    std::string ending() const {
        const std::scoped_lock lock(shared->mutex);
        return shared->ending;
    }

    std::string wait_for_ending() const {
        return eventually([&] { return !ending().empty(); }) ? ending() : "never ended";
    }

    void dispose() const { subscription.dispose(); }

private:
    struct state {
        std::mutex mutex;
        std::vector<T> values;
        std::string ending;

        // The expectation does not stop the test, so a late value is reported and still kept.
        void add(const T& value) {
            const std::scoped_lock lock(mutex);
            EXPECT_EQ(ending, "") << "A value followed the end.";
            values.push_back(value);
        }

        void end(const std::string& how) {
            const std::scoped_lock lock(mutex);
            EXPECT_EQ(ending, "") << "The stream ended twice.";
            ending = how;
        }
    };

    // Must stay declared before `subscription`, whose initialiser copies it into the handlers.
    // Those copies keep the state alive for a handler that outlasts the recorder.
    std::shared_ptr<state> shared = std::make_shared<state>();
    rx::subscription subscription;
};

}  // namespace kv::tarsel::test
