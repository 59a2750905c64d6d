/*
 * Searches two camera streams for the first two frames that belong together, within a time limit.
 * Each subscription gets its own `pairing`, which the capture threads feed with copied frames
 * while the subscribing thread sleeps until the limit. Pair, failure, completion and time limit
 * all compete through `finish`, and the first one decides how the stream ends.
 */
#include "frame_pair.hpp"

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "frame_conversions.hpp"

namespace Kalvora::Tarsel::Interop {
namespace {

using namespace std::chrono_literals;

/// One subscription's search for a pair. Both capture threads and the timer call it. The thread
/// that finishes it, and only that one, calls the subscriber, outside the lock.
class pairing {
public:
    explicit pairing(kv::rx::observer<frame_pair> output) : subscriber(std::move(output)) {}

    /// `camera` is 0 for the master and 1 for the slave.
    void on_frame(std::size_t camera, kept_frame frame) {
        std::unique_lock lock(mutex);
        if (finished) return;
        // A newer frame replaces the older one of its camera. With the master at 40 ms and the
        // slave at 20 ms there is no pair yet, but a slave frame at 53 ms then makes one.
        latest[camera] = std::move(frame);
        if (!latest[0] || !latest[1]) return;
        const frame_pair pair = make_frame_pair(*latest[0], *latest[1]);
        // The order matters: `finish` ends the search, so it may be called only once the pair is
        // known to be in sync.
        if (is_frame_pair_in_sync(pair) && finish(lock)) {
            subscriber.on_next(pair);
            subscriber.on_completed();
        }
    }

    void on_camera_failed(const std::exception_ptr& error) {
        std::unique_lock lock(mutex);
        if (finish(lock)) subscriber.on_error(error);
    }

    void on_camera_completed() {
        std::unique_lock lock(mutex);
        // While one camera still runs, the last frame of the other stays and can still become half
        // of a pair.
        if (--cameras_running == 0 && finish(lock)) subscriber.on_completed();
    }

    void on_time_up() {
        std::unique_lock lock(mutex);
        if (finish(lock)) subscriber.on_completed();
    }

private:
    /// Releases `lock`. True for the first caller only.
    bool finish(std::unique_lock<std::mutex>& lock) {
        // The caller must hold the lock. Clearing `latest` frees the pixels early, since the
        // handlers may keep this object for longer. Unlocking here lets the subscriber be called
        // without the mutex, so it cannot deadlock by causing another call into this object.
        const bool first = !std::exchange(finished, true);
        latest = {};
        lock.unlock();
        return first;
    }

    const kv::rx::observer<frame_pair> subscriber;
    std::mutex mutex;
    std::array<std::optional<kept_frame>, 2> latest;
    int cameras_running = 2;
    bool finished = false;
};

}  // namespace

kept_frame::kept_frame(const kv::ids::frame& published)
    : frame(published), pixels(copy_pixels(published)) {
    // The copied base still views the published buffer. This points it at the copy, which all
    // copies of this object share.
    image = kv::ids::view_of(pixels->data(), static_cast<std::int32_t>(pixels->cols()),
                             static_cast<std::int32_t>(pixels->rows()));
}

frame_pair make_frame_pair(const kept_frame& master, const kept_frame& slave) {
    return {master, slave};
}

bool is_frame_pair_in_sync(const frame_pair& pair) {
    const auto& [master, slave] = pair;
    // A difference of 14 ms passes and one of 15 ms does not.
    return master.timestamp - slave.timestamp < 15ms;
}

kv::rx::observable<frame_pair> first_pair_in_sync(const kv::rx::observable<kv::ids::frame>& master,
                                                  const kv::rx::observable<kv::ids::frame>& slave,
                                                  std::chrono::steady_clock::time_point due) {
    const std::array cameras{master, slave};
    return kv::rx::observable<frame_pair>([=](const kv::rx::observer<frame_pair>& subscriber) {
        // The handlers share the search, so it outlives this call if a stream still holds them.
        const auto search = std::make_shared<pairing>(subscriber);
        for (std::size_t camera = 0; camera < cameras.size(); ++camera) {
            // The pixels are copied on the capture thread, before the lock is taken.
            subscriber.lifetime().add(cameras[camera].subscribe(
                [=](const kv::ids::frame& frame) { search->on_frame(camera, kept_frame(frame)); },
                [=](std::exception_ptr error) { search->on_camera_failed(error); },
                [=] { search->on_camera_completed(); }));
        }
        std::this_thread::sleep_until(due);
        // Has no effect if the search has already finished.
        search->on_time_up();
    });
}

kv::rx::observable<frame_pair> when_next_frame_pair_captured(
    const kv::ids::master_slave_capture_controller* controller) {
    // Streams and deadline are fixed now, not on subscription. Subscribing 300 ms later leaves 700
    // ms for the search.
    return first_pair_in_sync(controller->when_master_frame_captured(),
                              controller->when_slave_frame_captured(),
                              std::chrono::steady_clock::now() + 1000ms);
}

}  // namespace Kalvora::Tarsel::Interop
