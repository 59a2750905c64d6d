#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace kv::tarsel::test {

/// Gives a variable another value until the end of the scope.
template <typename T>
class scoped_value {
public:
    scoped_value(T& target, T value) : variable(target), saved(std::exchange(target, value)) {}
    scoped_value(const scoped_value&) = delete;
    ~scoped_value() { variable = saved; }

private:
    T& variable;
    T saved;
};

/// A new, empty folder that is removed at the end of the scope.
struct scratch_folder {
    scratch_folder() {
        std::string name = testing::TempDir() + "tarsel-XXXXXX";
        path = mkdtemp(name.data());
    }
    scratch_folder(const scratch_folder&) = delete;
    ~scratch_folder() { std::filesystem::remove_all(path); }

    std::filesystem::path path;
};

/// What `action` writes to standard output.
template <typename Action>
std::string output_of(Action action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

/// What `action` writes to standard error.
template <typename Action>
std::string errors_of(Action action) {
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

/// Waits for `condition`, and gives up only after far longer than any machine needs.
template <typename Condition>
[[nodiscard]] bool eventually(Condition condition) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace kv::tarsel::test
