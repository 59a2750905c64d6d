#pragma once

namespace kv::tarsel::detail {

/// The values strictly between `low` and `high`.
template <typename T>
struct open_interval {
    T low;
    T high;

    constexpr bool contains(T value) const { return low < value && value < high; }
};

}  // namespace kv::tarsel::detail
