#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <dlfcn.h>
#include <opencv2/highgui.hpp>

// One window thread across the shared library and its host, whatever the host's visibility.
#pragma GCC visibility push(default)

namespace kv::tarsel::detail {

/// A function of the libraries behind HighGUI, or null. Looking it up at run time spares every
/// host from linking them.
template <typename Function>
Function* backend_function(const char* symbol) {
    return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, symbol));
}

/// Whether an X server answers. HighGUI aborts the process if none does, and `DISPLAY` alone
/// proves nothing, as it may outlive its server.
inline bool display_answers() {
    const auto connect = backend_function<void*(const char*, int*)>("xcb_connect");
    const auto has_error = backend_function<int(void*)>("xcb_connection_has_error");
    const auto disconnect = backend_function<void(void*)>("xcb_disconnect");
    if (!connect || !has_error || !disconnect) return false;
    const std::unique_ptr<void, void (*)(void*)> connection(connect(nullptr, nullptr), disconnect);
    return has_error(connection.get()) == 0;
}

/// Calls `QPixmapCache::clear`, which stops that cache's timer. Qt complains at exit about a timer
/// that is still running on another thread than the main one.
inline void stop_toolkit_timer() {
    if (const auto clear = backend_function<void()>("_ZN12QPixmapCache5clearEv")) clear();
}

/// The window "Debug". HighGUI hangs when a second thread calls it, even in turn, so one thread
/// of our own makes all the calls while the callers wait.
class debug_window {
public:
    /// Never destroyed: a search may still be showing images while the process exits.
    static debug_window& instance() {
        static debug_window& window = *new debug_window;
        return window;
    }

    /// Shows `image` for 700 ms or until a key is pressed. Does nothing without a display, or once
    /// the process exits.
    void show(const cv::Mat& image) {
        const std::scoped_lock my_turn(turn);
        if (!is_open) return;
        run_on_window_thread(std::packaged_task<void()>([&] {
            cv::imshow("Debug", image);
            std::call_once(first_image, close_at_exit);
            cv::waitKey(700);
            stop_toolkit_timer();
        }));
    }

private:
    debug_window() {
        if (is_open) {
            std::thread([this] { serve(); }).detach();
        } else {
            std::cerr << "No display: the debug images are not shown.\n";
        }
    }

    /// The toolkit builds its statics while it draws the first image. An exit handler that is
    /// registered after that runs before they are destroyed, and lets the image on the screen end.
    /// Only an exit in the moment in which the window first opens is not safe.
    static void close_at_exit() {
        cv::waitKey(1);
        std::atexit([] {
            instance().is_open = false;
            const std::scoped_lock last_turn(instance().turn);
        });
    }

    void run_on_window_thread(std::packaged_task<void()> job) {
        std::future<void> done = job.get_future();
        {
            const std::scoped_lock lock(mutex);
            pending = std::move(job);
        }
        job_posted.notify_one();
        done.get();
    }

    [[noreturn]] void serve() {
        for (;;) {
            std::unique_lock lock(mutex);
            job_posted.wait(lock, [this] { return pending.valid(); });
            std::exchange(pending, {})();
        }
    }

    std::atomic<bool> is_open = display_answers();
    std::once_flag first_image;
    std::mutex turn;   ///< held by the caller whose image is on the screen
    std::mutex mutex;  ///< guards `pending`
    std::condition_variable job_posted;
    std::packaged_task<void()> pending;
};

}  // namespace kv::tarsel::detail

#pragma GCC visibility pop
