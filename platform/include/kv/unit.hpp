#pragma once

namespace kv {

/// The result of an operation that has nothing to report but its success.
struct Unit {
    bool operator==(const Unit&) const = default;
};

}  // namespace kv
