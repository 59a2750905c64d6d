// Needs a display: CTest runs it under Xvfb. Ending with 0 is part of the check.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gmock/gmock.h>

#include "kv/task_pool.hpp"
#include "tarsel/experimental/select_targets.hpp"
#include "testing/support.hpp"

namespace kv::tarsel {
namespace {

TEST(DebugWindow, ShowsImagesFromSeveralThreadsInTurn) {
    const analysis_image image = analysis_image::Constant(400, 300, 128);
    const reference_pattern target{{{10, 10}, {50, 10}, {50, 50}, {10, 50}}, {{30, 30}}};
    const auto start = std::chrono::steady_clock::now();

    std::jthread([&] { show_eigen_image(image); }).join();
    {
        const std::jthread one([&] { show_image_large(to_mat(image)); });
        const std::jthread other([&] {
            show_selected_targets(image, {first_dot(target)}, {{target}, {}, {}});
        });
    }
    show_contours(image, {});

    // None of the four was skipped, and no two overlapped. Qt's timers may fire 5 % early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 4 * std::chrono::milliseconds(650));
}

/// Runs in a process of its own, and ends it while a second image is on the screen.
[[noreturn]] void exit_while_showing() {
    static std::atomic<int> shown = 0;
    task_pool::shared().run([] {
        for (; shown < 4; ++shown) show_eigen_image(analysis_image::Constant(400, 300, 128));
    });
    EXPECT_TRUE(test::eventually([] { return shown > 0; }));
    std::exit(0);
}

TEST(DebugWindowDeathTest, AProcessExitsCleanlyWhileASearchShowsImages) {
    EXPECT_EXIT(exit_while_showing(), testing::ExitedWithCode(0),
                testing::Not(testing::HasSubstr("QObject::")));
}

}  // namespace
}  // namespace kv::tarsel
