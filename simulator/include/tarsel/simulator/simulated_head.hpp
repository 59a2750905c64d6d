#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ids/driver.hpp"
#include "tarsel/experimental/default_calibration.hpp"
#include "tarsel/simulator/scene.hpp"

namespace kv::tarsel::simulator {

struct head_settings {
    /// In list order. Camera 1 is mounted as the slave, and any other as the master.
    std::vector<std::uint32_t> camera_ids{3, 1};
    /// The true geometry of the cameras. Its image size is that of their sensors, turned upright.
    stereo_calibration calibration = get_default_calibration();
    /// Frames per second. At 0, frames come only from `simulated_head::deliver`.
    double frame_rate = 25;
    /// No wait for an image lasts longer, whatever time-out it asks for.
    std::chrono::milliseconds longest_wait = std::chrono::hours(1);
    bool record_calls = false;
};

/// What can be seen of one camera from outside.
struct camera_state {
    bool open = false;
    bool capturing = false;
    std::int32_t trigger_mode = 0;
    double exposure = 0;
    double auto_exposure_reference = 0;
    std::map<std::uint32_t, std::uint32_t> outputs;  ///< the state of each that has been set
    int registered_memories = 0;
    int busy_memories = 0;  ///< filled and waiting, or locked
};

/// Which of the matching calls fail, and how.
struct failure {
    int skip = 0;
    int times = 1;
    ids::status status = ids::general_failure;
};

/// A measuring head in process: a camera driver whose cameras look at a rendered scene.
///
/// A call is known by a text that has the camera's id, the operation and its arguments, with
/// records spelled out and addresses left out: "3: digital_io(20, [1])", "camera_count()".
/// Where several cameras share an id, the members below mean the last listed.
/// All members may be called from any thread.
class simulated_head : public ids::driver {
public:
    /// Commands that these cameras know beyond those that the library sends.
    static constexpr std::uint32_t set_area_command = 101;      ///< `roi_record`
    static constexpr std::uint32_t get_area_command = 102;      ///< `roi_record`
    static constexpr std::uint32_t get_exposure_command = 103;  ///< double

    /// A head that looks at `sample_scene`. Hand it to `ids::install_driver`.
    static std::shared_ptr<simulated_head> create(const head_settings& settings = {});

    /// Frames taken from now on show `world`. They all show the same draw of its noise.
    virtual void show(const scene& world) = 0;

    /// Takes one frame with this time stamp, whether or not the camera is capturing.
    virtual void deliver(std::uint32_t camera_id, std::chrono::system_clock::time_point time) = 0;

    /// Adds `count` to the counter of an `ids::loss_cause` and raises the capture-status event.
    virtual void lose_images(std::uint32_t camera_id, int cause, std::uint32_t count) = 0;

    /// Makes calls whose text contains `text` fail, with no effect and with the error text
    /// "Simulated failure of " and the call's text.
    virtual void fail(const std::string& text, failure how = {}) = 0;

    /// The calls made since this was last asked, in order, if the settings have them recorded.
    virtual std::vector<std::string> take_calls() = 0;

    virtual camera_state state_of(std::uint32_t camera_id) const = 0;
};

}  // namespace kv::tarsel::simulator
