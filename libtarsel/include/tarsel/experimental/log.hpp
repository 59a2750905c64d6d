#pragma once

#include <iostream>
#include <sstream>
#include <string>

#include "tarsel/experimental/switches.hpp"

namespace kv::tarsel::detail {

/// Writes `pieces` to standard output in one go, so that the lines of concurrent searches stay
/// whole, and in the default number format, whatever format the host has given `std::cout`.
template <typename... Pieces>
void log_always(const Pieces&... pieces) {
    std::ostringstream stream;
    (stream << ... << pieces);
    const std::string text = std::move(stream).str();
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
}

/// A log that writes only while `Switch` is on.
template <const bool& Switch>
struct switched_log {
    template <typename... Pieces>
    void operator()(const Pieces&... pieces) const {
        if (Switch) log_always(pieces...);
    }

    void banner(const char* title) const {
        (*this)("======================= \n ", title, " \n ====================== \n");
    }
};

inline constexpr switched_log<RecognizeReferenceOutput> reference_log;
inline constexpr switched_log<RecognizeTargetOutput> target_log;
inline constexpr switched_log<FindPatternCout> pattern_log;
inline constexpr switched_log<FindCalibrationOutput> grid_log;
inline constexpr switched_log<IdentifyPatternsOutput> measurement_log;

}  // namespace kv::tarsel::detail
