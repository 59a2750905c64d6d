#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kv::rx {

/// A handle on one running subscription; its copies are handles on the same one. Dropping a
/// handle changes nothing. All members may be called from any thread.
class subscription {
public:
    /// Ends the subscription. Does not wait for a handler that is already running on another
    /// thread.
    void dispose() const {
        std::vector<std::function<void()>> actions;
        {
            const std::scoped_lock lock(shared->mutex);
            shared->disposed = true;
            actions.swap(shared->actions);
        }
        for (const auto& action : actions) action();
    }

    /// True after `dispose`, an error or the completion.
    bool is_disposed() const {
        const std::scoped_lock lock(shared->mutex);
        return shared->disposed;
    }

    /// Runs `action` when the subscription ends, or now if it has ended.
    void on_dispose(std::function<void()> action) const {
        std::unique_lock lock(shared->mutex);
        if (!shared->disposed) return shared->actions.push_back(std::move(action));
        lock.unlock();
        action();
    }

    /// Ends `other` together with this subscription.
    void add(const subscription& other) const {
        on_dispose([other] { other.dispose(); });
    }

private:
    struct state {
        std::mutex mutex;
        bool disposed = false;
        std::vector<std::function<void()>> actions;
    };

    std::shared_ptr<state> shared = std::make_shared<state>();
};

}  // namespace kv::rx
