#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace kv {

/// The purpose of the pool that runs the host's handlers, among other things.
struct any_task {
    /// Short, because a task may be waiting for the very thread that exits.
    static constexpr std::chrono::seconds patience_at_exit{15};
    /// No limit, because a task may be waiting for one that was started after it.
    static constexpr std::size_t most_threads = SIZE_MAX;
};

/// Tasks may block for long, so the pool adds a thread whenever none is idle, and lets a thread go
/// when it has been idle for a while. Only at its `thread_limit` do tasks wait their turn.
class task_pool {
public:
    static constexpr std::chrono::seconds default_idle_time{2};

    explicit task_pool(std::chrono::milliseconds idle_time = default_idle_time,
                       std::size_t thread_limit = any_task::most_threads)
        : longest_idle(idle_time), most_threads(thread_limit) {}

    ~task_pool() { wind_down(std::chrono::years(1)); }

    /// The process's pool for one `Purpose`. At exit it is wound down, before the statics that
    /// were built before this was first called are destroyed; its tasks must rely on no others.
    /// The pool itself is never destroyed, so static destructors can still use it.
    template <typename Purpose = any_task>
    static task_pool& shared() {
        static task_pool* const pool = [] {
            std::atexit([] { shared<Purpose>().wind_down(Purpose::patience_at_exit); });
            return new task_pool(default_idle_time, Purpose::most_threads);
        }();
        return *pool;
    }

    /// `task` must not throw. If the system has no thread to spare, it waits for a busy one.
    void run(std::function<void()> task) {
        const std::scoped_lock lock(mutex);
        tasks.push_back(std::move(task));
        if (tasks.size() <= idle || workers.size() >= most_threads) return work_to_do.notify_one();
        try {
            std::thread worker([this] { work(); });
            workers.emplace(worker.get_id(), std::move(worker));
            ++idle;
        } catch (const std::system_error&) {
            if (workers.empty()) throw;
        }
    }

    /// Waits, for at most `patience`, until all threads but the caller have run out of tasks and
    /// left, which from now on they do at once. Tasks are still accepted.
    void wind_down(std::chrono::seconds patience) {
        std::unique_lock lock(mutex);
        winding_down = true;
        work_to_do.notify_all();
        worker_left.wait_for(lock, patience, [this] {
            return workers.size() == workers.count(std::this_thread::get_id());
        });
        wound_down = true;
        join_last_to_leave(lock, {});
    }

    bool is_winding_down() const {
        const std::scoped_lock lock(mutex);
        return winding_down;
    }

    std::size_t thread_count() const {
        const std::scoped_lock lock(mutex);
        return workers.size();
    }

private:
    void work() {
        std::unique_lock lock(mutex);
        const auto has_news = [this] { return winding_down || !tasks.empty(); };
        while (work_to_do.wait_for(lock, longest_idle, has_news) && !tasks.empty()) {
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            --idle;
            lock.unlock();
            task();
            task = nullptr;  // What the task holds may run tasks as it goes.
            lock.lock();
            ++idle;
        }
        --idle;
        worker_left.notify_all();
        std::thread self = std::move(workers.extract(std::this_thread::get_id()).mapped());
        if (wound_down) self.detach();
        join_last_to_leave(lock, std::move(self));
    }

    /// A thread cannot join itself, so each that leaves joins the one before it. Releases `lock`.
    void join_last_to_leave(std::unique_lock<std::mutex>& lock, std::thread successor) {
        std::thread left = std::exchange(last_to_leave, std::move(successor));
        lock.unlock();
        if (left.joinable()) left.join();
    }

    const std::chrono::milliseconds longest_idle;
    const std::size_t most_threads;
    mutable std::mutex mutex;
    std::condition_variable work_to_do;
    std::condition_variable worker_left;
    std::deque<std::function<void()>> tasks;
    std::map<std::thread::id, std::thread> workers;
    std::thread last_to_leave;
    std::size_t idle = 0;  ///< workers that are not running a task
    bool winding_down = false;
    bool wound_down = false;  ///< nobody is left to join a thread
};

}  // namespace kv
