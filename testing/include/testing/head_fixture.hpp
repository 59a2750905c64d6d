#pragma once

#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tarsel/simulator/simulated_head.hpp"

namespace kv::tarsel::test {

inline constexpr std::uint32_t master_id = 3;
inline constexpr std::uint32_t slave_id = 1;

/// Sensors 8 wide and 6 high, short waits, recorded calls, and frames only on demand.
inline simulator::head_settings tiny_head() {
    simulator::head_settings settings{
        .frame_rate = 0, .longest_wait = std::chrono::milliseconds(5), .record_calls = true};
    settings.calibration.image_height = 8;
    settings.calibration.image_width = 6;
    return settings;
}

/// A `tiny_head` that delivers by itself.
inline simulator::head_settings running_head() {
    simulator::head_settings settings = tiny_head();
    settings.frame_rate = 200;
    return settings;
}

/// Some moment on a whole second, plus `milliseconds`.
inline std::chrono::system_clock::time_point at(int milliseconds) {
    return std::chrono::sys_days(std::chrono::year(2015) / 2 / 3) +
           std::chrono::milliseconds(milliseconds);
}

inline std::ptrdiff_t thread_count() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

class head_fixture : public testing::Test {
protected:
    head_fixture() { install(tiny_head()); }
    ~head_fixture() override { ids::install_driver(nullptr); }

    void install(const simulator::head_settings& settings) {
        head = simulator::simulated_head::create(settings);
        ids::install_driver(head);
    }

    /// The calls since this was last asked, without those that an idle capture thread repeats.
    std::vector<std::string> calls() const {
        std::vector<std::string> made = head->take_calls();
        std::erase_if(made, [](const std::string& call) {
            return call.ends_with("is_WaitForNextImage(1000)") || call.ends_with("error_text()");
        });
        return made;
    }

    /// Whether every frame taken so far has been published and handed back.
    bool is_drained() const {
        return head->state_of(master_id).busy_memories + head->state_of(slave_id).busy_memories ==
               0;
    }

    /// Whether both cameras are closed, with no memory left registered.
    bool is_released() const {
        const auto master = head->state_of(master_id), slave = head->state_of(slave_id);
        return !master.open && !slave.open &&
               master.registered_memories + slave.registered_memories == 0;
    }

    std::shared_ptr<simulator::simulated_head> head;
};

}  // namespace kv::tarsel::test
