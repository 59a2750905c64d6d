/// The chain is the matched references in the order in which they are reported.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include <Eigen/Core>

#include "tarsel/experimental/canonical_frame.hpp"
#include "tarsel/experimental/match_tables.hpp"
#include "tarsel/experimental/pattern.hpp"

namespace kv::tarsel {
namespace detail {

/// From dot 0 of reference `from` to dot 6 of reference `to`, in pixels.
inline double link_length(const std::vector<reference_pattern>& references, int from, int to) {
    return pixel_distance(references[from].dots[0], references[to].dots[6]);
}

/// The one of `matched` with the shortest link to any other reference, or the first if no link is
/// below 999. The best length so far is kept in whole pixels, so a link must undercut that.
inline int chain_start(const std::vector<reference_pattern>& references,
                       const std::vector<int>& matched) {
    int start = matched.front();
    int shortest = 999;
    for (const int i : matched) {
        for (int j = 0; j < std::ssize(references); ++j) {
            const double length = link_length(references, i, j);
            if (j != i && length < shortest) {
                shortest = static_cast<int>(length);
                start = i;
            }
        }
    }
    return start;
}

/// The start, then the other matched references by the length of its link to them.
inline std::vector<int> chain_order(const std::vector<reference_pattern>& references,
                                    const std::vector<int>& reference_matches) {
    std::vector<int> chain;
    for (int i = 0; i < std::ssize(references); ++i) {
        if (reference_matches[i] != no_match) chain.push_back(i);
    }
    if (chain.empty()) return chain;

    const int start = chain_start(references, chain);
    std::erase(chain, start);
    std::ranges::stable_sort(chain, {}, [&](int j) { return link_length(references, start, j); });
    chain.insert(chain.begin(), start);
    return chain;
}

}  // namespace detail

/// For each of the `match_count` matched references, in chain order: appends its seven dots to
/// `master_points` and those of its partner to `slave_points`, and its rows of `radii` and
/// `angles` to `chain_radii` and `chain_angles`.
inline void chain_references(const result& master, const result& slave, const target_table& radii,
                             const target_table& angles,
                             std::vector<Eigen::Vector2f>& master_points,
                             std::vector<Eigen::Vector2f>& slave_points,
                             const std::vector<int>& reference_matches, int match_count,
                             target_table& chain_radii, target_table& chain_angles) {
    const std::vector<int> chain = detail::chain_order(master.references, reference_matches);
    for (int position = 0; position < match_count; ++position) {
        const int i = chain.at(position);
        chain_radii.push_back(radii[i]);
        chain_angles.push_back(angles[i]);
        for (int dot = 0; dot < dots_per_reference; ++dot) {
            master_points.push_back(master.references[i].dots[dot]);
            slave_points.push_back(slave.references[reference_matches[i]].dots[dot]);
        }
    }
}

/// For each master target, the chain position at which its radius is smallest (the earliest on a
/// tie), or `no_match` if it has no slave target.
inline std::vector<int> assign_targets(const std::vector<int>& target_matches,
                                       const target_table& chain_radii, int match_count) {
    std::vector<int> target_references(target_matches.size(), no_match);
    for (std::size_t t = 0; t < target_matches.size(); ++t) {
        if (target_matches[t] == no_match) continue;
        target_references[t] = 0;
        double smallest = 9999.0;
        for (int position = 0; position < match_count; ++position) {
            if (chain_radii[position][t] < smallest) {
                smallest = chain_radii[position][t];
                target_references[t] = position;
            }
        }
    }
    return target_references;
}

}  // namespace kv::tarsel
