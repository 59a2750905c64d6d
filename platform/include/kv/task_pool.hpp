#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace kv {

/// Starts every task at once. Tasks may block for long, so the pool adds a thread whenever none
/// is idle, and lets a thread go when it has been idle for a while.
class [[gnu::visibility("default")]] task_pool {
public:
    explicit task_pool(std::chrono::milliseconds idle_time = std::chrono::seconds(2))
        : longest_idle(idle_time) {}

    ~task_pool() {
        shut_down();
    }

    /// The process's pool for one `Purpose`, which is any type. It is shut down at exit, so that no
    /// task runs on into the destruction of what it uses, but it is never destroyed, as other
    /// threads may still offer it tasks.
    template <typename Purpose = void>
    static task_pool& shared() {
        static task_pool* const pool = [] {
            std::atexit([] { shared<Purpose>().shut_down(); });
            return new task_pool;
        }();
        return *pool;
    }

    /// `task` must not throw. If the system has no thread to spare, it waits for a busy one.
    void run(std::function<void()> task) {
        const std::scoped_lock lock(mutex);
        if (stopping) return too_late.push_back(std::move(task));
        tasks.push_back(std::move(task));
        if (tasks.size() <= idle) return work_to_do.notify_one();
        try {
            std::thread worker([this] { work(); });
            workers.emplace(worker.get_id(), std::move(worker));
            ++idle;
        } catch (const std::system_error&) {
            if (workers.empty()) throw;
        }
    }

    /// Waits for the tasks given so far, other than the caller. Later ones never start.
    void shut_down() {
        std::unique_lock lock(mutex);
        stopping = true;
        auto running = std::exchange(workers, {});
        std::thread left = std::move(last_to_leave);
        lock.unlock();
        work_to_do.notify_all();

        if (left.joinable()) left.join();
        for (auto& [id, worker] : running) {
            id == std::this_thread::get_id() ? worker.detach() : worker.join();
        }
    }

    std::size_t thread_count() const {
        const std::scoped_lock lock(mutex);
        return workers.size();
    }

private:
    void work() {
        std::unique_lock lock(mutex);
        const auto is_wanted = [this] { return stopping || !tasks.empty(); };
        while (work_to_do.wait_for(lock, longest_idle, is_wanted)) {
            if (tasks.empty()) return;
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

        // A thread cannot join itself, so each that leaves joins the one that left before it.
        std::thread self = std::move(workers.extract(std::this_thread::get_id()).mapped());
        std::thread predecessor = std::exchange(last_to_leave, std::move(self));
        lock.unlock();
        if (predecessor.joinable()) predecessor.join();
    }

    const std::chrono::milliseconds longest_idle;
    mutable std::mutex mutex;
    std::condition_variable work_to_do;
    std::deque<std::function<void()>> tasks;
    std::deque<std::function<void()>> too_late;  ///< kept, since destroying one may block its giver
    std::map<std::thread::id, std::thread> workers;
    std::thread last_to_leave;
    std::size_t idle = 0;  ///< workers that are not running a task
    bool stopping = false;
};

}  // namespace kv
