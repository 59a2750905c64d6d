/// What a capture thread does, and the lines it logs to standard output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "ids/frame.hpp"
#include "ids/helpers.hpp"
#include "kv/rx/observer.hpp"

namespace kv::ids {
namespace detail {

// Pairs a counter's index in `capture_status_record::counters` with the name to log for it.
// `report_losses` indexes the 256 counters with these numbers, so each must stay below 256. A
// cause without an entry here goes unlogged.
inline constexpr std::pair<int, const char*> loss_causes[] = {
    {loss_cause::no_destination_memory, "IS_CAP_STATUS_API_NO_DEST_MEM"},
    {loss_cause::conversion_failed, "IS_CAP_STATUS_API_CONVERSION_FAILED"},
    {loss_cause::image_locked, "IS_CAP_STATUS_API_IMAGE_LOCKED"},
    {loss_cause::out_of_buffers, "IS_CAP_STATUS_DRV_OUT_OF_BUFFERS"},
    {loss_cause::device_not_ready, "IS_CAP_STATUS_DRV_DEVICE_NOT_READY"},
    {loss_cause::usb_transfer_failed, "IS_CAP_STATUS_USB_TRANSFER_FAILED"},
    {loss_cause::device_timeout, "IS_CAP_STATUS_DEV_TIMEOUT"},
    {loss_cause::ethernet_buffer_overrun, "IS_CAP_STATUS_ETH_BUFFER_OVERRUN"},
    {loss_cause::ethernet_missed_images, "IS_CAP_STATUS_ETH_MISSED_IMAGES"},
};

}  // namespace detail

// Searches the table and falls back to "..." rather than null, so the result can be printed for
// any cause: 229 finds the last entry, 164 finds none.
inline const char* capture_status_name(int cause) {
    for (const auto& [code, name] : detail::loss_causes) {
        if (code == cause) return name;
    }
    return "...";
}

namespace detail {

/// One turn after another of a camera's capture loop.
struct capture_loop {
    handle_type handle;
    std::uint32_t timeout_ms;
    // Held by reference, so the observer must outlive the loop.
    const rx::observer<frame>& observer;

    /// Waits once and deals with the outcome. False if the camera has failed for good.
    bool turn() const {
        char* memory = nullptr;
        std::int32_t memory_id = 0;
        // The timeout bounds the wait, so that a caller can look at its stop flag between turns
        // even if no image comes.
        switch (sdk()->is_WaitForNextImage(handle, timeout_ms, &memory, &memory_id)) {
            case IS_SUCCESS:
                // Publishing comes before unlocking because the frame only views this memory,
                // which the camera may refill once it is unlocked. The unlock also follows when
                // the image information could not be read, so a skipped image does not keep its
                // memory locked.
                publish(memory, memory_id);
                unlock(memory, memory_id);
                return true;
            case capture_status_event:
                // The losses are read first, since the reset clears them. The reset is sent even
                // if reading failed, and neither failure ends the loop.
                report_losses();
                reset_losses();
                return true;
            case wait_timed_out:
                log_wait("Warning", last_error_text(handle));
                return true;
            default:
                // The text is fetched once, so that the log and the observer get the same words.
                // Returning false after `on_error` keeps the caller from going on to `complete`.
                const std::string text = last_error_text(handle);
                log_wait("Error", text);
                observer.on_error(std::make_exception_ptr(std::runtime_error(text)));
                return false;
        }
    }

    void complete() const {
        std::printf("%s: %s - when_frame_captured_loop(%i, %i, observer);\n", "Info",
                    "Completed capture loop successfully.", handle, timeout_ms);
        observer.on_completed();
    }

private:
    void publish(const char* memory, std::int32_t memory_id) const {
        _UEYEIMAGEINFO info{};
        if (sdk()->is_GetImageInfo(handle, memory_id, &info, sizeof info) == IS_SUCCESS) {
            observer.on_next(frame(memory, info));
        } else {
            std::printf("%s: %s - is_GetImageInfo(%i, %i, &image_info, sizeof(image_info));\n",
                        "Warning", last_error_text(handle).c_str(), handle, memory_id);
        }
    }

    void unlock(char* memory, std::int32_t memory_id) const {
        if (sdk()->is_UnlockSeqBuf(handle, memory_id, memory) == IS_SUCCESS) return;
        // Only the low 32 bits of the address are logged, so the number can be negative.
        std::printf("%s: %s - is_UnlockSeqBuf(%i, %i, %i);\n", "Warning",
                    last_error_text(handle).c_str(), handle, memory_id,
                    static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(memory)));
    }

    void report_losses() const {
        capture_status_record losses{};
        if (sdk()->is_CaptureStatus(handle, status_command::get, &losses, sizeof losses) !=
            IS_SUCCESS) {
            return log_status_failure("IS_CAPTURE_STATUS_INFO_CMD_GET");
        }
        if (losses.total == 0) return;
        for (const auto& [cause, name] : loss_causes) {
            // Read as signed, a count of 0x80000000 or more is negative and is skipped like zero,
            // while a count of 4 is logged as "(4)".
            if (const auto count = static_cast<std::int32_t>(losses.counters[cause]); count > 0) {
                std::printf("%s: %s (%i) - is_WaitForNextImage(%i, %i, &frame_data, &frame_id);\n",
                            "Warning", name, count, handle, timeout_ms);
            }
        }
    }

    void reset_losses() const {
        if (sdk()->is_CaptureStatus(handle, status_command::reset, nullptr, 0) != IS_SUCCESS) {
            log_status_failure("IS_CAPTURE_STATUS_INFO_CMD_RESET");
        }
    }

    void log_wait(const char* level, const std::string& text) const {
        std::printf("%s: %s - is_WaitForNextImage(%i, %i, &frame_data, &frame_id);\n", level,
                    text.c_str(), handle, timeout_ms);
    }

    void log_status_failure(const char* command) const {
        std::printf("%s: %s - is_CaptureStatus(%i, %s, nullptr, 0);\n", "Warning",
                    last_error_text(handle).c_str(), handle, command);
    }
};

}  // namespace detail
}  // namespace kv::ids
