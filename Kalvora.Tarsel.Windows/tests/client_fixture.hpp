#pragma once

#include <memory>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "Kalvora/Tarsel/Interop/Client.hpp"
#include "testing/head_fixture.hpp"
#include "testing/recorder.hpp"

namespace kv::tarsel::test {

using namespace Kalvora::Tarsel::Interop;

inline const std::string completed = "completed";
inline const std::string not_connected = "The client is not connected.";

template <typename T>
std::string ending_of(const IObservable<T>& stream) {
    return recorder(stream).wait_for_ending();
}

/// The one value of a stream that must give one and complete.
template <typename T>
T result_of(const IObservable<T>& stream) {
    const recorder result(stream);
    EXPECT_EQ(result.wait_for_ending(), completed);
    EXPECT_EQ(result.values().size(), 1u);
    return result.values().at(0);
}

/// Asks again if no pair came within the second, as happens with full frames on a busy machine.
inline Measurement next(const IObservable<Measurement>& request) {
    std::vector<Measurement> values;
    EXPECT_TRUE(eventually([&] {
        const recorder attempt(request);
        EXPECT_EQ(attempt.wait_for_ending(), completed);
        values = attempt.values();
        return !values.empty();
    }));
    return values.at(0);
}

inline std::vector<Eigen::Vector3d> locations_of(const IReadOnlyCollection<Sample>& samples) {
    std::vector<Eigen::Vector3d> locations;
    for (const Sample& sample : *samples) {
        locations.emplace_back(sample.Location().X(), sample.Location().Y(), sample.Location().Z());
    }
    return locations;
}

struct client_fixture : head_fixture {
    /// A disconnect that a capture thread has left to the pool must not outlive the driver.
    void TearDown() override {
        client.reset();
        EXPECT_TRUE(eventually([&] { return is_released(); }));
    }

    void connect() {
        result_of(client->ConnectAsync());
        head->take_calls();
    }

    void start(const simulator::head_settings& settings = running_head()) {
        install(settings);
        connect();
        result_of(client->StartCaptureAsync());
    }

    /// Returns when no frame of the scene before is left.
    void look_at(const simulator::scene& scene) {
        head->show(scene);
        EXPECT_TRUE(eventually([&] { return is_drained(); }));
    }

    std::shared_ptr<Client> client = std::make_shared<Client>();
};

}  // namespace kv::tarsel::test
