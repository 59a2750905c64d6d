#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "simulated_camera.hpp"

namespace kv::tarsel::simulator {

/// "name(a, b)"
template <typename... Arguments>
std::string call_text(const char* name, const Arguments&... arguments) {
    std::ostringstream text;
    text << name << '(';
    [[maybe_unused]] const char* separator = "";
    ((text << std::exchange(separator, ", ") << arguments), ...);
    text << ')';
    return text.str();
}

/// A record as its 32-bit words: "[0 1000]". Zeros after the fourth word are left out.
inline std::string record_text(const void* record, std::uint32_t size) {
    std::vector<std::int32_t> words(record ? size / 4 : 0);
    std::copy_n(static_cast<const std::int32_t*>(record), words.size(), words.begin());
    while (words.size() > 4 && words.back() == 0) words.pop_back();

    std::string text;
    for (const std::int32_t word : words)
        text.append(text.empty() ? "" : " ") += std::to_string(word);
    return '[' + text + ']';
}

/// Notes the calls that are made, and fails those that are meant to fail.
class call_journal {
public:
    explicit call_journal(bool record) : recording(record) {}

    void plan_failure(const std::string& text, failure how) { failures.emplace_back(text, how); }

    /// @throws call_error if this call is to fail.
    void enter(const std::string& call) {
        if (recording) calls.push_back(call);
        for (auto& [text, how] : failures) {
            if (how.times == 0 || call.find(text) == std::string::npos) continue;
            if (how.skip > 0) {
                --how.skip;
            } else {
                --how.times;
                throw call_error("Simulated failure of " + call, how.status);
            }
        }
    }

    std::vector<std::string> take_calls() { return std::exchange(calls, {}); }

private:
    bool recording;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, failure>> failures;
};

}  // namespace kv::tarsel::simulator
