#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "kv/rx/observer.hpp"
#include "kv/rx/subscription.hpp"

namespace kv::rx {

/// A stream of values that ends with an error or the completion, if it ends.
template <typename T>
class observable {
public:
    /// `start` runs once for each subscription. If it throws, that is the stream's error.
    explicit observable(std::function<void(const observer<T>&)> start)
        : on_subscribe(std::move(start)) {}

    subscription subscribe(const observer<T>& subscriber) const {
        try {
            on_subscribe(subscriber);
        } catch (...) {
            subscriber.on_error(std::current_exception());
        }
        return subscriber.lifetime();
    }

    subscription subscribe(typename observer<T>::next_handler next,
                           typename observer<T>::error_handler error = {},
                           typename observer<T>::completed_handler completed = {}) const {
        return subscribe(observer<T>(std::move(next), std::move(error), std::move(completed)));
    }

private:
    std::function<void(const observer<T>&)> on_subscribe;
};

}  // namespace kv::rx
