// The log switches stay as by default. The log goes to /dev/null and the report to standard error.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include "Kalvora/Tarsel/Interop/Client.hpp"
#include "tarsel/experimental/identify_3d_targets_in_reference.hpp"
#include "tarsel/simulator/render.hpp"
#include "tarsel/simulator/simulated_head.hpp"
#include "wait_for.hpp"

namespace {

using namespace kv::tarsel;
using Kalvora::Tarsel::Interop::Client;

const stereo_calibration head = get_default_calibration();

/// A wrong result fails the run, however slow or fast it came.
void require(bool condition, const char* otherwise) {
    if (!condition) throw std::runtime_error(otherwise);
}

/// A noisy pair of the nominal size, with `count` of 167 targets that lie 19 mm apart.
simulator::image_pair pair_with_targets(std::size_t count) {
    std::vector<Eigen::Vector3d> all, chosen;
    for (int y = -8; y < 8; ++y) {
        for (int x = -6; x < 6; ++x) {
            if (std::abs(x) > 2 || std::abs(y) > 2) all.emplace_back(19 * x, 19 * y, 0);
        }
    }
    for (std::size_t k = 0; k < count; ++k) chosen.push_back(all[k * all.size() / count]);
    simulator::scene scene =
        simulator::plate(simulator::facing_the_head(0, 0, 0, {10, -10, 50}), chosen);
    scene.noise = 2;
    return simulator::render(scene, head);
}

auto measurement_of(std::size_t targets) {
    return [targets, images = pair_with_targets(targets)] {
        const auto found = identify_3d_targets_in_reference(images.master, images.slave, head);
        require(found.size() == 1 && found[0].target_locations.size() == targets,
                "Not every target was measured.");
    };
}

/// The OpenCV calls of a measurement, one after the other, into buffers that are kept.
struct bare_calls {
    cv::Mat images[2];
    cv::Mat median = {}, smoothed = {}, edges = {};

    void operator()() {
        for (const cv::Mat& image : images) {
            pass(image, 13, 11, 150);
            pass(image, 3, 7, 160);
        }
    }

    void pass(const cv::Mat& image, int aperture, int diameter, double sigma) {
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Vec4i> hierarchy;
        cv::medianBlur(image, median, aperture);
        cv::bilateralFilter(median, smoothed, diameter, sigma, sigma);
        cv::Canny(smoothed, edges, 120, 360, 5);
        cv::morphologyEx(edges, edges, cv::MORPH_CLOSE, cv::Mat());
        cv::findContours(edges, contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_NONE);
    }
};

template <typename Work>
double seconds_for(Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Times `subject`. The baseline runs in turn with it, so that a noisy machine disturbs both alike.
void compare(benchmark::State& state, auto subject, auto baseline) {
    subject();
    baseline();
    double subject_total = 0, baseline_total = 0;
    for (auto _ : state) {
        const double seconds = seconds_for(subject);
        state.SetIterationTime(seconds);
        subject_total += seconds;
        baseline_total += seconds_for(baseline);
    }
    state.counters["baseline_ms"] = 1000 * baseline_total / static_cast<double>(state.iterations());
    state.counters["ratio"] = subject_total / baseline_total;
}

void measurement_against_bare_opencv(benchmark::State& state) {
    const auto [master, slave] = pair_with_targets(8);
    compare(state, measurement_of(8), bare_calls{{to_mat(master), to_mat(slave)}});
}

void targets_167_against_8(benchmark::State& state) {
    compare(state, measurement_of(167), measurement_of(8));
}

/// A number from the kernel's account of this process.
double process_status(const std::string& key) {
    std::ifstream status("/proc/self/status");
    double value = 0;
    for (std::string word; status >> word;) {
        if (word == key) status >> value;
    }
    return value;
}

/// Lets `client` capture from a simulated head, at 25 frames a second.
void start(Client& client) {
    kv::ids::install_driver(simulator::simulated_head::create());
    wait_for(client.ConnectAsync());
    wait_for(client.StartCaptureAsync());
}

/// From subscribing to the result, one request after the other.
void live_request(benchmark::State& state) {
    Client client;
    start(client);
    for (int done = 0; auto _ : state) {
        require(wait_for(client.AnalyzeNextAsync(nullptr)).has_value(),
                "A request gave no result.");
        if (++done == 20 || done == 200) {
            const std::string after = "_after_" + std::to_string(done);
            state.counters["resident_MB" + after] = process_status("VmRSS:") / 1024;
            state.counters["threads" + after] = process_status("Threads:");
        }
    }
}

/// From subscribing 32 times at once to the last result, with a raw stream open.
void burst_of_32(benchmark::State& state) {
    std::ofstream("/proc/self/clear_refs") << 5;  // The peak counts from here.
    std::chrono::steady_clock::time_point last_frame;
    std::chrono::steady_clock::duration longest_gap{};
    Client client;
    start(client);
    last_frame = std::chrono::steady_clock::now();
    client.WhenMasterFrameCaptured().subscribe([&](const auto&) {
        const auto now = std::chrono::steady_clock::now();
        longest_gap = std::max(longest_gap, now - std::exchange(last_frame, now));
    });

    for (auto _ : state) {
        std::vector<std::future<bool>> have_values(32);
        for (auto& has_value : have_values) {
            has_value = std::async(std::launch::async, [&] {
                return wait_for(client.AnalyzeNextAsync(nullptr)).has_value();
            });
        }
        for (auto& has_value : have_values) state.counters["values"] += has_value.get();
    }
    client.Dispose();
    state.counters["longest_frame_gap_ms"] = longest_gap / std::chrono::milliseconds(1);
    state.counters["peak_MB"] = process_status("VmHWM:") / 1024;
}

BENCHMARK(measurement_against_bare_opencv)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(targets_167_against_8)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(live_request)->UseRealTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(burst_of_32)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (!std::freopen("/dev/null", "w", stdout)) return 1;

    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_None);
    reporter.SetOutputStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
