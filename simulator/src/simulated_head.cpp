/*
 * Stands in for a camera driver with simulated cameras that deliver rendered pictures. Each driver
 * call passes through serve, which takes the one mutex, notes the call in the journal, runs the
 * effect, and turns a call_error into a status and a text for the calling thread. Pictures come
 * from the clock thread at the set frame rate, or one at a time through deliver. Both end in a
 * camera's memory queue and wake the threads in is_WaitForNextImage through the shared condition
 * variable. The steering methods take the same mutex but throw to their caller instead of
 * returning a status.
 */
#include "tarsel/simulator/simulated_head.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stop_token>
#include <thread>

#include "call_journal.hpp"
#include "simulated_camera.hpp"
#include "tarsel/simulator/render.hpp"

namespace kv::tarsel::simulator {
namespace {

using namespace ids;
using std::int32_t;
using std::uint32_t;

// The id decides which picture a camera sees. Whether it waits for a master depends on its trigger
// mode instead.
constexpr uint32_t slave_id = 1;

/// Kept for each thread, so that a capture thread's time-out cannot replace the text that another
/// thread is about to ask for.
thread_local struct {
    handle_type handle;
    status code;
    char text[160];
} last_error;

template <typename Record>
Record& record_at(void* address, uint32_t size) {
    // Meant to be called inside an effect, where serve turns the exception into a status. The size
    // must match exactly, so a caller with another record layout is refused before the cast.
    require(address && size == sizeof(Record), "The record has the wrong size.");
    return *static_cast<Record*>(address);
}

cv::Mat turned(const cv::Mat& upright, cv::RotateFlags turn) {
    cv::Mat picture;
    cv::rotate(upright, picture, turn);
    return picture;
}

// The lock is not recursive, so nothing that runs inside an effect may call a public method.
// Cameras are created in the constructor and the vector does not change after that, which keeps
// references to them valid while a wait lets go of the lock.
class head final : public simulated_head {
public:
    explicit head(const head_settings& wanted) : settings(wanted), journal(wanted.record_calls) {
        // Width and height are swapped because the sensors lie on their sides: an upright picture
        // 1280 wide and 1024 high belongs to a sensor 1024 wide and 1280 high. The turned pictures
        // in show must have this size, since a camera cuts its area of interest out of them.
        const cv::Size sensor(settings.calibration.image_height, settings.calibration.image_width);
        for (const uint32_t id : settings.camera_ids) cameras.emplace_back(id, sensor);
        show(sample_scene());
        // Started last, when the cameras and the first pictures are in place. With a rate of zero
        // there is no clock thread, and images come through deliver alone.
        if (settings.frame_rate > 0) clock = std::jthread([this](std::stop_token s) { tick(s); });
    }

    // What the host and the tests steer it with.

    void show(const scene& world) override {
        // Rendering and turning are slow, so they run before the lock is taken; only the exchange
        // of the two pictures holds up the other threads.
        const auto upright = render_mats(world, settings.calibration);
        const cv::Mat master = turned(upright[0], cv::ROTATE_90_COUNTERCLOCKWISE);
        const cv::Mat slave = turned(upright[1], cv::ROTATE_90_CLOCKWISE);
        const std::scoped_lock lock(mutex);
        master_picture = master;
        slave_picture = slave;
    }

    // Skips the test for a running camera, so an image arrives even without capturing. It still
    // needs a queue, and a free memory or it counts as lost. An unknown id throws
    // std::out_of_range.
    void deliver(uint32_t camera_id, std::chrono::system_clock::time_point time) override {
        const std::scoped_lock lock(mutex);
        expose(cameras[index_of(camera_id)], time);
    }

    void lose_images(uint32_t camera_id, int cause, uint32_t count) override {
        const std::scoped_lock lock(mutex);
        cameras[index_of(camera_id)].lose_images(cause, count);
        // A thread waiting for an image has to wake at once to report the loss.
        news.notify_all();
    }

    // The text is looked for anywhere in the noted call, which begins with the camera's id if the
    // handle is open. "1: stop_capture" therefore hits camera 1 alone, and "stop_capture" hits
    // both cameras of a pair. With skip = 1 and times = 1, the first matching call passes, the
    // second fails and the third passes again.
    void fail(const std::string& text, failure how) override {
        const std::scoped_lock lock(mutex);
        journal.plan_failure(text, how);
    }

    std::vector<std::string> take_calls() override {
        const std::scoped_lock lock(mutex);
        return journal.take_calls();
    }

    camera_state state_of(uint32_t camera_id) const override {
        const std::scoped_lock lock(mutex);
        return cameras[index_of(camera_id)].state();
    }

    // The driver.

    status camera_count(uint32_t* count) override {
        return serve(0, call_text("camera_count"), [&] { *count = cameras.size(); });
    }

    status fill_camera_list(_UEYE_CAMERA_LIST* list) override {
        return serve(0, call_text("fill_camera_list", list->count), [&] {
            // The caller sets the count and provides room for that many entries, so a mismatch has
            // to fail before the first one is written.
            require(list->count == cameras.size(), "The list has the wrong count.");
            for (std::size_t k = 0; k < cameras.size(); ++k)
                list->entries()[k] = {cameras[k].id, {}};
        });
    }

    status open(handle_type* handle, void*) override {
        // The parameter brings in the camera id and takes out the new handle, so the id is saved
        // before it is overwritten. A failed opening leaves it unchanged and files its error under
        // the id, where error_text finds it.
        const uint32_t id = *handle;
        return serve(id, std::to_string(id) + ": " + call_text("open"), [&] {
            const auto camera = std::ranges::find_if(cameras, [&](const simulated_camera& each) {
                // An open camera can be taken over only after its owner has tried to close it, as
                // when a planned failure kept close from having its effect.
                return each.id == id && (!each.settings.open || each.abandoned);
            });
            require(camera != cameras.end(), "The camera is not attached, or is in use.");
            camera->open(*handle = ++last_handle);
        });
    }

    status close(handle_type handle) override {
        // This call releases the lock before the next line takes it again; nesting the two would
        // deadlock. After a successful close the handle finds no camera, so only a failed one
        // marks the camera as abandoned. The wake-up lets threads waiting on the closed handle
        // give up.
        const status result = on(handle, call_text("close"), [](auto& camera) { camera.close(); });
        const std::scoped_lock lock(mutex);
        if (simulated_camera* const still_open = opened(handle)) still_open->abandoned = true;
        news.notify_all();
        return result;
    }

    /// Works on any handle: it also has to explain why an opening failed.
    status error_text(handle_type handle, int32_t* code, const char** text) override {
        // Reads the calling thread's own last error, so it has to be called from the thread whose
        // call failed. A success in between does not clear that error. The text points into the
        // thread's buffer and changes with its next failure.
        return serve(handle, call_text("error_text"), [&] {
            const bool known = last_error.handle == handle;
            *code = known ? last_error.code : IS_SUCCESS;
            *text = known ? last_error.text : "No error.";
        });
    }

    status area_of_interest(handle_type handle, uint32_t command, void* record,
                            uint32_t size) override {
        return on(handle, call_text("area_of_interest", command), [&](simulated_camera& camera) {
            // A copy of the rectangle, from which each reading command fills the record shape it
            // expects: a pair for the position or the size, four values for the whole area.
            const auto [x, y, width, height] = camera.area;
            if (command == roi_command::get_position) {
                record_at<int_pair>(record, size) = {x, y};
            } else if (command == roi_command::get_size) {
                record_at<int_pair>(record, size) = {width, height};
            } else if (command == get_area_command) {
                record_at<roi_record>(record, size) = {x, y, width, height};
            } else {
                require(command == set_area_command, "Unknown command.");
                camera.set_area(record_at<roi_record>(record, size));
            }
        });
    }

    status is_Exposure(handle_type handle, uint32_t command, void* value, uint32_t size) override {
        // The journal text is put together before the record is checked, so the value is read only
        // if pointer and size allow it. Otherwise 0 is noted and record_at then fails the call.
        const double given = value && size == sizeof given ? *static_cast<double*>(value) : 0;
        return on(handle, call_text("is_Exposure", command, given), [&](simulated_camera& camera) {
            double& exposure = record_at<double>(value, size);
            require(command == exposure_command::set || command == get_exposure_command,
                    "Unknown command.");
            if (command == exposure_command::set) camera.settings.exposure = exposure;
            exposure = camera.settings.exposure;
        });
    }

    status is_SetAutoParameter(handle_type handle, int32_t parameter, double* value,
                               double*) override {
        // The value is read for the journal whatever the parameter, so the pointer must be valid
        // even for a query. Parameters other than the two below succeed without effect.
        return on(handle, call_text("is_SetAutoParameter", parameter, *value), [&](auto& camera) {
            double& reference = camera.settings.auto_exposure_reference;
            if (parameter == auto_parameter::set_reference) reference = *value;
            if (parameter == auto_parameter::get_reference) *value = reference;
        });
    }

    status set_trigger_mode(handle_type handle, int32_t mode) override {
        return on(handle, call_text("set_trigger_mode", mode), [&](simulated_camera& camera) {
            require(mode == trigger_mode::master || mode == trigger_mode::slave, "Unknown mode.");
            camera.settings.trigger_mode = mode;
        });
    }

    status digital_io(handle_type handle, uint32_t command, void* record, uint32_t size) override {
        const std::string call = call_text("digital_io", command, record_text(record, size));
        return on(handle, call, [&](simulated_camera& camera) {
            // Other commands are noted in the journal and succeed without effect.
            if (command != io_command::set_output) return;
            const auto& output = record_at<output_record>(record, size);
            camera.settings.outputs[output.output] = output.state;
        });
    }

    status setup_17(handle_type handle, int32_t value) override {
        return accept(handle, call_text("setup_17", value));
    }

    status setup_215(handle_type handle, int32_t a, int32_t b, int32_t c, int32_t d) override {
        return accept(handle, call_text("setup_215", a, b, c, d));
    }

    status setup_309(handle_type handle) override { return accept(handle, call_text("setup_309")); }

    status setup_362(handle_type handle, int32_t value) override {
        return accept(handle, call_text("setup_362", value));
    }

    status setup_363(handle_type handle, int32_t value) override {
        return accept(handle, call_text("setup_363", value));
    }

    status setup_514(handle_type handle, uint32_t command, void* value, uint32_t size) override {
        return accept(handle, call_text("setup_514", command, record_text(value, size)));
    }

    // Until this call, pictures for the camera are dropped without being counted as lost.
    status set_up_queue(handle_type handle, int32_t mode) override {
        return on(handle, call_text("set_up_queue", mode),
                  [](auto& camera) { camera.has_queue = true; });
    }

    status teardown_69(handle_type handle) override {
        return on(handle, call_text("teardown_69"), [](auto& camera) { camera.clear_sequence(); });
    }

    status teardown_429(handle_type handle) override {
        return on(handle, call_text("teardown_429"),
                  [](auto& camera) { camera.has_queue = false; });
    }

    status register_memory(handle_type handle, int32_t width, int32_t height, int32_t depth,
                           char* memory, int32_t* memory_id) override {
        return on(handle, call_text("register_memory", width, height, depth), [&](auto& camera) {
            *memory_id = camera.register_memory({width, height}, depth, memory);
        });
    }

    status add_to_sequence(handle_type handle, char* memory, int32_t memory_id) override {
        return on(handle, call_text("add_to_sequence", memory_id),
                  [&](auto& camera) { camera.add_to_sequence(memory, memory_id); });
    }

    status release_memory(handle_type handle, char* memory, int32_t memory_id) override {
        return on(handle, call_text("release_memory", memory_id),
                  [&](auto& camera) { camera.release_memory(memory, memory_id); });
    }

    // Sets a flag that the clock thread looks at on its next tick. A master that starts capturing
    // also sets the capturing slaves going.
    status start_capture(handle_type handle, int32_t mode) override {
        return on(handle, call_text("start_capture", mode),
                  [](auto& camera) { camera.settings.capturing = true; });
    }

    status stop_capture(handle_type handle, int32_t mode) override {
        return on(handle, call_text("stop_capture", mode),
                  [](auto& camera) { camera.settings.capturing = false; });
    }

    status frame_rate(handle_type handle, double* frames_per_second) override {
        // A slave that is capturing while no master does reports 0, in line with the images it
        // gets from the clock.
        return on(handle, call_text("frame_rate"), [&](const simulated_camera& camera) {
            *frames_per_second = is_running(camera) ? settings.frame_rate : 0;
        });
    }

    status is_WaitForNextImage(handle_type handle, uint32_t timeout_ms, char** memory,
                               int32_t* memory_id) override {
        return on(handle, call_text("is_WaitForNextImage", timeout_ms), [&](auto& camera) {
            const auto time =
                std::min(std::chrono::milliseconds(timeout_ms), settings.longest_wait);
            // The wait releases the mutex that serve holds and takes it back before it returns, so
            // other calls and the clock can go on meanwhile. It ends early on a loss, an image or
            // a closed handle.
            news.wait_for(mutex, time, [&] {
                return camera.has_status_event || camera.has_image() || !opened(handle);
            });
            require(opened(handle), "The camera has been closed.");
            // A loss is reported ahead of an image that is ready, and once for however many losses
            // have come in. The image stays in the queue for the next call.
            if (std::exchange(camera.has_status_event, false)) {
                throw call_error("Images have been lost.", capture_status_event);
            }
            if (!camera.has_image()) throw call_error("Timed out.", wait_timed_out);
            *memory_id = camera.lock_next(memory);
        });
    }

    status is_GetImageInfo(handle_type handle, int32_t memory_id, _UEYEIMAGEINFO* info,
                           int32_t size) override {
        return on(handle, call_text("is_GetImageInfo", memory_id), [&](auto& camera) {
            record_at<_UEYEIMAGEINFO>(info, size) = camera.image_info(memory_id);
        });
    }

    status is_UnlockSeqBuf(handle_type handle, int32_t memory_id, char* memory) override {
        return on(handle, call_text("is_UnlockSeqBuf", memory_id),
                  [&](auto& camera) { camera.unlock(memory, memory_id); });
    }

    status is_CaptureStatus(handle_type handle, uint32_t command, void* record,
                            uint32_t size) override {
        // Reading leaves the counters as they are. They go back to zero on a reset or when the
        // camera is closed.
        return on(handle, call_text("is_CaptureStatus", command), [&](simulated_camera& camera) {
            if (command == status_command::get) {
                record_at<capture_status_record>(record, size) = camera.losses;
            } else {
                require(command == status_command::reset, "Unknown command.");
                camera.losses = {};
            }
        });
    }

private:
    /// Notes `call` and runs its `effect`, under the lock.
    template <typename Effect>
    status serve(handle_type handle, const std::string& call, Effect effect) {
        // The lock is held through the effect, apart from the time spent waiting in
        // is_WaitForNextImage.
        const std::scoped_lock lock(mutex);
        try {
            const simulated_camera* const camera = opened(handle);
            // A planned failure throws here, so the call is noted but its effect does not run.
            // Calls without an open camera are noted without an id in front.
            journal.enter(camera ? std::to_string(camera->id) + ": " + call : call);
            effect();
            return IS_SUCCESS;
        } catch (const call_error& error) {
            last_error.handle = handle;
            last_error.code = error.status;
            // Texts longer than 159 characters are cut to fit the buffer.
            std::snprintf(last_error.text, sizeof last_error.text, "%s", error.what());
            return error.status;
        }
    }

    /// `serve` for a call on an open camera.
    template <typename Effect>
    status on(handle_type handle, const std::string& call, Effect effect) {
        return serve(handle, call, [&] {
            // Checked inside serve, so that a call on a stale handle is still noted and can still
            // be made to fail on purpose.
            require(opened(handle), "The handle is not that of an open camera.");
            effect(*opened(handle));
        });
    }

    // For set-up calls that change nothing here: they need an open camera and are noted with their
    // arguments.
    status accept(handle_type handle, const std::string& call) {
        return on(handle, call, [](const simulated_camera&) {});
    }

    simulated_camera* opened(handle_type handle) {
        // A camera keeps its last handle after closing, so the open flag has to be tested as well.
        const auto camera = std::ranges::find(cameras, handle, &simulated_camera::handle);
        return camera != cameras.end() && camera->settings.open ? &*camera : nullptr;
    }

    std::size_t index_of(uint32_t camera_id) const {
        for (std::size_t k = cameras.size(); k-- > 0;) {
            if (cameras[k].id == camera_id) return k;
        }
        throw std::out_of_range("The head has no camera " + std::to_string(camera_id));
    }

    /// A capturing camera runs by itself, unless it is a slave and has to wait for a master.
    bool is_running(const simulated_camera& camera) const {
        const auto triggers = [](const simulated_camera& other) {
            return other.settings.capturing && other.settings.trigger_mode == trigger_mode::master;
        };
        return camera.settings.capturing && (camera.settings.trigger_mode != trigger_mode::slave ||
                                             std::ranges::any_of(cameras, triggers));
    }

    void expose(simulated_camera& camera, std::chrono::system_clock::time_point time) {
        // A lost picture wakes the waiting threads too, since it raises the status event. All are
        // notified because threads for different cameras share one condition variable.
        camera.expose(camera.id == slave_id ? slave_picture : master_picture, time);
        news.notify_all();
    }

    void tick(const std::stop_token& stop) {
        using namespace std::chrono;
        const auto period =
            round<steady_clock::duration>(duration<double>(1 / settings.frame_rate));
        std::unique_lock lock(mutex);
        auto due = steady_clock::now() + period;
        // Returns false when a frame is due and true once a stop is requested, which also ends the
        // wait early. Other news wakes it without effect. With a period of 100 ms, a frame due at
        // 100 and done at 110 is followed by one at 200; if done at 180, the next comes at 230.
        while (!news.wait_until(lock, stop, due, [&] { return stop.stop_requested(); })) {
            // One time for the whole tick, so a master and a slave image taken together carry the
            // same time stamp.
            const auto now = system_clock::now();
            for (simulated_camera& camera : cameras) {
                if (is_running(camera)) expose(camera, now);
            }
            // A late frame is not made up for, so the lock is always free for a while.
            due = std::max(due + period, steady_clock::now() + period / 2);
        }
    }

    const head_settings settings;
    mutable std::mutex mutex;  ///< guards all below
    std::condition_variable_any news;
    call_journal journal;
    std::vector<simulated_camera> cameras;
    cv::Mat master_picture, slave_picture;  ///< as the sensors see them
    handle_type last_handle = 1000;         ///< well clear of the camera ids
    // Declared last so that it is destroyed first: its destructor stops and joins the thread while
    // the mutex, the cameras and the pictures still exist.
    std::jthread clock;
};

}  // namespace

std::shared_ptr<simulated_head> simulated_head::create(const head_settings& settings) {
    return std::make_shared<head>(settings);
}

}  // namespace kv::tarsel::simulator
