/*
 * Checks, against a simulated head, that cameras are listed afresh at each pass, closed when
 * destroyed, and that settings and failures come back as the camera gives them. The `Camera` tests
 * tell the fixture's `head` which call to fail and compare its record of calls; taking that record
 * empties it, so a test first discards the calls of its preparation. The `Frame` test needs no
 * head and builds its image record by hand.
 */
#include "ids/camera.hpp"

#include <array>
#include <cstdlib>

#include "ids/camera_list.hpp"
#include "ids/frame.hpp"
#include "testing/head_fixture.hpp"

namespace kv::tarsel::test {
namespace {

using namespace ids;
using simulator::simulated_head;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;
using Camera = head_fixture;

std::vector<std::uint32_t> listed_ids() {
    return camera_list().select([](const _UEYE_CAMERA_INFO& entry) { return entry.camera_id; });
}

TEST_F(Camera, ListsWhatIsAttachedAtEachPass) {
    for (const std::vector<std::uint32_t>& ids : {std::vector<std::uint32_t>{}, {7}, {1, 9, 3}}) {
        auto settings = tiny_head();
        settings.camera_ids = ids;
        install(settings);
        EXPECT_EQ(listed_ids(), ids);
    }

    // The last head lists 1, 9, 3. One step leads to 9, so a new enumerator already stands on the
    // first entry. The copy must keep its entry readable after the original is gone.
    auto original = std::make_unique<camera_list_expression::enumerator>();
    original->move_next();
    const auto copy = *original;
    original.reset();
    EXPECT_EQ(copy.current().camera_id, 9u);

    install_driver(nullptr);
    EXPECT_THAT(listed_ids(), IsEmpty());
}

TEST_F(Camera, ReportsAListThatCannotBeRead) {
    for (const char* call : {"camera_count", "fill_camera_list"}) {
        head->fail(call);
        EXPECT_THAT(listed_ids,
                    ThrowsMessage<std::runtime_error>(StrEq("Error getting camera list.")));
    }
}

TEST_F(Camera, IsOpenForAsLongAsItLives) {
    head->fail("open");
    EXPECT_THAT(
        [] {
            camera({3, {}});
        },
        ThrowsMessage<std::runtime_error>(StrEq("Simulated failure of 3: open()")));
    {
        const camera opened({3, {}});
        EXPECT_EQ(opened.id(), 3u);
        EXPECT_NE(opened.handle(), 3u);
    }
    // The failed open has no close of its own: the single close belongs to the camera that did
    // open.
    EXPECT_THAT(calls(), ElementsAre("3: open()", "3: open()", "3: close()"));
    EXPECT_TRUE(is_released());
}

TEST_F(Camera, ReadsBackItsSettings) {
    const camera opened({3, {}});
    const handle_type handle = opened.handle();
    set_roi(handle, simulated_head::set_area_command, {1, 2, 5, 3});
    for (const auto& area :
         {opened.roi().get(), get_roi(handle, simulated_head::get_area_command)}) {
        EXPECT_THAT((std::array{area.x(), area.y(), area.width(), area.height()}),
                    ElementsAre(1, 2, 5, 3));
    }
    set_exposure(handle, exposure_command::set, 2.5);
    EXPECT_EQ(get_exposure(handle, simulated_head::get_exposure_command), 2.5);

    head->take_calls();
    set_gpio(handle, 7, 1);
    EXPECT_THAT(head->take_calls(), ElementsAre("3: digital_io(30, [7 0 2 1])"));
}

TEST_F(Camera, StopsAtTheFirstFailureWithTheCamerasText) {
    const camera opened({3, {}});
    head->take_calls();
    // 2 is no source, so this throws before any driver call and adds nothing to the record
    // compared below.
    EXPECT_THROW(opened.trigger().set_source(camera_trigger_source{2}), std::exception);

    head->fail("area_of_interest", {.status = 3});
    EXPECT_THAT(
        [&] { opened.roi().get(); },
        ThrowsMessage<std::runtime_error>(StrEq("Simulated failure of 3: area_of_interest(9)")));
    // The size query, command 16, is absent because the failed position query threw first.
    EXPECT_THAT(calls(), ElementsAre("3: area_of_interest(9)"));
#ifdef NDEBUG
    // `last_error_text` asserts that the call succeeded, so its fallback text is reached only with
    // assertions off.
    head->fail("error_text");
    EXPECT_EQ(last_error_text(opened.handle()), "The camera's error text could not be read.");
#endif
}

TEST(Frame, ReadsItsTimeAsLocalTimeAndViewsThePixels) {
    using namespace std::chrono;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", /*overwrite=*/true);
    const std::array<char, 6> pixels{1, 2, 3, 4, 5, 6};
    const auto taken = [&](std::uint16_t year, std::uint16_t month) {
        return frame(pixels.data(), {{}, year, month, 3, 10, 15, 30, 250, {}, 2, 3, {}});
    };
    // In February 10:15:30.250 is 09:15:30.250 UTC, which is 1,422,954,930.25 seconds or this many
    // 100 ns ticks.
    EXPECT_EQ(taken(2015, 2).timestamp.time_since_epoch().count(), 14'229'549'302'500'000);
    EXPECT_EQ(taken(2015, 7).timestamp, sys_days(2015y / 7 / 3) + 8h + 15min + 30s + 250ms);
    EXPECT_EQ(taken(0, 0).timestamp, time_stamp());
    // A `time_stamp` ends about 29,227 years after 1970, before the year 32000, so the epoch is
    // returned.
    EXPECT_EQ(taken(32000, 1).timestamp, time_stamp());

    const frame small = taken(2015, 2);
    EXPECT_EQ(small.image(1, 1), 5);
    EXPECT_EQ(small.image.pixels().row_size(), 3);
    EXPECT_EQ(small.sensor_width, 2056);
}

}  // namespace
}  // namespace kv::tarsel::test
