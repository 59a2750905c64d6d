#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "kv/rx/observable.hpp"

namespace kv::rx {

/// Hands each value to all who are subscribed at that moment, on the publisher's thread and in the
/// order in which they subscribed. A handler may subscribe or unsubscribe. Whoever subscribes
/// after the end gets the error or the completion at once.
template <typename T>
class subject {
public:
    /// The publishing side.
    const observer<T>& get_observer() const { return input; }

    /// The subscribing side, which may outlive the subject.
    observable<T> get_observable() const {
        return observable<T>(
            [list = shared](const observer<T>& subscriber) { list->add(subscriber); });
    }

private:
    /// No observer is called or destroyed under the lock.
    class subscriber_list : public std::enable_shared_from_this<subscriber_list> {
    public:
        void add(const observer<T>& subscriber) {
            std::unique_lock lock(mutex);
            if (finished) {
                lock.unlock();
                return tell_outcome(subscriber);
            }
            const std::uint64_t key = next_key++;
            subscribers.emplace(key, subscriber);
            lock.unlock();
            subscriber.lifetime().on_dispose([weak = this->weak_from_this(), key] {
                if (const auto list = weak.lock()) list->extract(key);
            });
        }

        void publish(const T& value) {
            std::unique_lock lock(mutex);
            const auto current = subscribers;
            lock.unlock();
            for (const auto& [key, subscriber] : current) subscriber.on_next(value);
        }

        void finish(std::exception_ptr failure) {
            std::unique_lock lock(mutex);
            finished = true;
            error = std::move(failure);
            const auto last = std::exchange(subscribers, {});
            lock.unlock();
            for (const auto& [key, subscriber] : last) tell_outcome(subscriber);
        }

    private:
        auto extract(std::uint64_t key) {
            const std::scoped_lock lock(mutex);
            return subscribers.extract(key);
        }

        void tell_outcome(const observer<T>& subscriber) const {
            error ? subscriber.on_error(error) : subscriber.on_completed();
        }

        std::mutex mutex;
        std::map<std::uint64_t, observer<T>> subscribers;
        std::uint64_t next_key = 0;
        bool finished = false;
        std::exception_ptr error;  ///< null after the completion; constant once `finished`
    };

    std::shared_ptr<subscriber_list> shared = std::make_shared<subscriber_list>();
    observer<T> input{[list = shared](const T& value) { list->publish(value); },
                      [list = shared](std::exception_ptr error) { list->finish(error); },
                      [list = shared] { list->finish(nullptr); }};
};

}  // namespace kv::rx
