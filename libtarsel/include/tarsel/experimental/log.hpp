#pragma once

#include <charconv>
#include <concepts>
#include <iostream>
#include <iterator>
#include <string>

#include "tarsel/experimental/switches.hpp"

namespace kv::tarsel::detail {

/// Appends a text, or a number in a stream's default format. A stream would be several times
/// slower.
template <typename Piece>
void append(std::string& text, const Piece& piece) {
    [[maybe_unused]] char digits[32];
    if constexpr (std::floating_point<Piece>) {
        text.append(
            digits,
            std::to_chars(digits, std::end(digits), piece, std::chars_format::general, 6).ptr);
    } else if constexpr (std::integral<Piece>) {
        text.append(digits, std::to_chars(digits, std::end(digits), piece).ptr);
    } else {
        text.append(piece);
    }
}

/// Writes `pieces` to standard output in one go, so that the lines of concurrent searches stay
/// whole. The format that the host has given `std::cout` plays no part.
template <typename... Pieces>
void log_always(const Pieces&... pieces) {
    std::string text;
    (append(text, pieces), ...);
    std::cout.write(text.data(), std::ssize(text));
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
