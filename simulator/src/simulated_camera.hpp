#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>

#include <opencv2/core.hpp>

#include "ids/driver_types.hpp"
#include "tarsel/simulator/simulated_head.hpp"

namespace kv::tarsel::simulator {

/// How a driver call fails. The head turns it into a status and an error text.
struct call_error : std::runtime_error {
    explicit call_error(const std::string& text, ids::status code = ids::general_failure)
        : std::runtime_error(text), status(code) {}

    ids::status status;
};

inline void require(bool condition, const char* otherwise) {
    if (!condition) throw call_error(otherwise);
}

/// One camera's settings and image memories. It takes no lock: the head does.
///
/// A memory in the capture sequence goes round: free, filled by `expose`, locked by `lock_next`,
/// and free again after `unlock`. Only a free one is ever written.
class simulated_camera {
public:
    simulated_camera(std::uint32_t camera_id, cv::Size sensor_size)
        : id(camera_id), sensor(sensor_size), area({}, sensor_size) {}

    void open(ids::handle_type new_handle);
    void close();
    void set_area(const ids::roi_record& record);

    std::int32_t register_memory(cv::Size size, std::int32_t depth, char* address);
    void add_to_sequence(const char* address, std::int32_t memory_id);
    void release_memory(const char* address, std::int32_t memory_id);
    void clear_sequence();

    /// Writes the area of interest of `picture` into the next free memory, or counts a loss.
    void expose(const cv::Mat& picture, std::chrono::system_clock::time_point time);
    void lose_images(int cause, std::uint32_t count);

    bool has_image() const { return !filled.empty(); }
    std::int32_t lock_next(char** address);
    ids::_UEYEIMAGEINFO image_info(std::int32_t memory_id);
    void unlock(const char* address, std::int32_t memory_id);

    camera_state state() const;

    const std::uint32_t id;
    const cv::Size sensor;
    cv::Rect area;
    camera_state settings;  ///< all but the counts of memories
    ids::handle_type handle = 0;
    bool abandoned = false;  ///< its owner has tried to close it, so it may be opened anew
    bool has_queue = false;
    bool has_status_event = false;
    ids::capture_status_record losses{};

private:
    struct memory {
        char* address;
        cv::Size size;
        bool in_sequence = false;
        bool locked = false;
        ids::_UEYEIMAGEINFO info{};
    };

    memory& find(std::int32_t memory_id);
    memory& find(const char* address, std::int32_t memory_id);

    std::map<std::int32_t, memory> memories;
    std::deque<std::int32_t> free, filled;
    std::int32_t last_memory_id = 0;
};

}  // namespace kv::tarsel::simulator
