/// What the steps of a measurement hand to each other.
#pragma once

#include <vector>

namespace kv::tarsel {

/// Stands for "none" in a list of indices.
inline constexpr int no_match = -1;

/// One value for each reference (row) and master target (column).
using target_table = std::vector<std::vector<double>>;

}  // namespace kv::tarsel
