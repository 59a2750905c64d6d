#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "kv/rx/subscription.hpp"

namespace kv::rx {

/// The receiving end of one subscription; its copies are the same observer.
///
/// Whatever the publisher does, the handlers never overlap, and none runs after an error, the
/// completion or disposal. Nothing they throw reaches the publisher: an exception from the next
/// handler goes to the error handler, and one from the other two is dropped.
template <typename T>
class observer {
public:
    using next_handler = std::function<void(const T&)>;
    using error_handler = std::function<void(std::exception_ptr)>;
    using completed_handler = std::function<void()>;

    /// Any handler may be empty.
    explicit observer(next_handler next, error_handler error = {}, completed_handler completed = {})
        : shared(std::make_shared<state>()) {
        shared->next = std::move(next);
        shared->error = std::move(error);
        shared->completed = std::move(completed);
    }

    void on_next(const T& value) const {
        in_turn([value](state& target) {
            try {
                if (target.next) target.next(value);
            } catch (...) {
                target.end(target.error, std::current_exception());
            }
        });
    }

    void on_error(std::exception_ptr error) const {
        in_turn([error](state& target) { target.end(target.error, error); });
    }

    void on_completed() const {
        in_turn([](state& target) { target.end(target.completed); });
    }

    const subscription& lifetime() const { return shared->lifetime; }

private:
    struct state {
        next_handler next;
        error_handler error;
        completed_handler completed;
        subscription lifetime;

        std::recursive_mutex turn;
        std::deque<std::function<void(state&)>> calls;  ///< the front one is running

        template <typename Handler, typename... Arguments>
        void end(const Handler& handler, const Arguments&... arguments) {
            if (lifetime.is_disposed()) return;
            lifetime.dispose();
            try {
                if (handler) handler(arguments...);
            } catch (...) {
                // The stream is over, so there is nobody left to tell.
            }
        }
    };

    /// A call from another thread waits, because its value may be valid only until it returns.
    /// A call from within a handler cannot wait, and is made when that handler has returned.
    void in_turn(std::function<void(state&)> call) const {
        const std::shared_ptr<state> self = shared;  // A handler may drop the last observer.
        const std::scoped_lock lock(self->turn);
        self->calls.push_back(std::move(call));
        if (self->calls.size() > 1) return;
        for (; !self->calls.empty(); self->calls.pop_front()) {
            if (!self->lifetime.is_disposed()) self->calls.front()(*self);
        }
    }

    std::shared_ptr<state> shared;
};

}  // namespace kv::rx
