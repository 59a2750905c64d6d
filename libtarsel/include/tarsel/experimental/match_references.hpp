#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "kv/query.hpp"
#include "tarsel/experimental/canonical_frame.hpp"
#include "tarsel/experimental/match_tables.hpp"
#include "tarsel/experimental/pattern.hpp"
#include "tarsel/experimental/switches.hpp"

namespace kv::tarsel {
namespace detail {

/// A master target's claim to a slave target.
struct target_claim {
    int slave = no_match;
    double distance = 9999.0;
};

/// A master reference's claim to a slave reference, and the claims of the targets that go with it.
struct reference_claim {
    int slave = no_match;
    int score = 0;
    std::vector<target_claim> targets;  ///< one for each master target
};

/// For each master target, the slave target nearest to it (city-block distance at the master's
/// scale; the later one on a tie).
inline std::vector<target_claim> nearest_targets(const canonical_view& master,
                                                 const canonical_view& slave) {
    return from(master.targets).select([&](const Eigen::Vector2f& target) {
        target_claim nearest;
        for (int s = 0; s < std::ssize(slave.targets); ++s) {
            const Eigen::Vector2d scaled =
                slave.targets[s].cast<double>() * master.half_side / slave.half_side;
            const double distance = (target.cast<double>() - scaled).lpNorm<1>();
            if (distance <= nearest.distance) nearest = {s, distance};
        }
        return nearest;
    });
}

/// How much a pair of targets speaks for its pair of references: strongly, fairly, weakly or not.
inline int weight_of(const target_claim& claim) {
    if (claim.slave == no_match) return 0;
    if (claim.distance < TargetMatchTolerance) return 6;
    if (claim.distance < 3 * TargetMatchTolerance) return 3;
    if (claim.distance < 6 * TargetMatchTolerance) return 1;
    return 0;
}

/// Takes over those of the `newer` claims that have any weight.
inline void adopt(std::vector<target_claim>& claims, const std::vector<target_claim>& newer) {
    for (std::size_t k = 0; k < claims.size(); ++k) {
        if (weight_of(newer[k]) > 0) claims[k] = newer[k];
    }
}

/// The first slave reference with the highest score. A target that has no weight with the winner
/// keeps its claim from the last leader with which it had.
inline reference_claim best_reference(const canonical_view& master,
                                      const std::vector<canonical_view>& slaves) {
    reference_claim best{.targets = std::vector<target_claim>(master.targets.size())};
    for (int j = 0; j < std::ssize(slaves); ++j) {
        const std::vector<target_claim> pairs = nearest_targets(master, slaves[j]);
        int score = 0;
        for (const target_claim& pair : pairs) score += weight_of(pair);
        if (score > best.score) {
            best.slave = j;
            best.score = score;
            adopt(best.targets, pairs);
        }
    }
    return best;
}

/// Leaves each slave pattern to the best of its claims (the earliest on a tie). Without this, a
/// pattern that the slave cannot see would be paired with its neighbour and reported as measured.
template <typename Claim, typename Better>
void drop_rival_claims(std::vector<Claim>& claims, Better is_better) {
    std::map<int, Claim*> holders;
    for (Claim& claim : claims) {
        if (claim.slave == no_match) continue;
        Claim*& holder = holders[claim.slave];
        if (holder && !is_better(claim, *holder)) {
            claim.slave = no_match;
            continue;
        }
        if (holder) holder->slave = no_match;
        holder = &claim;
    }
}

}  // namespace detail

/// Pairs the references of the two images by how well the targets agree in their canonical
/// frames, and pairs the targets on the way. No slave pattern serves twice.
///
/// @param match_count     is raised by the number of master references that got a partner
/// @param radii, angles   get a row for each master reference, matched or not: the polar
///                        coordinates of the master targets in its canonical frame
/// @param target_matches  has an entry for each master target, which gets the index of its slave
///                        target, or `no_match` if a rival took that; the others are left alone
/// @return for each master reference, the index of its slave reference or `no_match`
inline std::vector<int> match_references(const result& master, const result& slave,
                                         int& match_count, target_table& radii,
                                         target_table& angles, std::vector<int>& target_matches) {
    using namespace detail;
    const std::vector<canonical_view> slave_views =
        from(slave.references).select([&](const reference_pattern& reference) {
            return view_from(reference, slave.targets);
        });

    std::vector<reference_claim> references;
    for (const reference_pattern& reference : master.references) {
        const canonical_view view = view_from(reference, master.targets);
        radii.push_back(from(view.targets).select(radius_of));
        angles.push_back(from(view.targets).select(angle_of));
        references.push_back(best_reference(view, slave_views));
    }
    drop_rival_claims(references, [](const auto& a, const auto& b) { return a.score > b.score; });

    std::vector<target_claim> claimed(master.targets.size());
    for (const reference_claim& reference : references) {
        if (reference.slave == no_match) continue;
        ++match_count;
        adopt(claimed, reference.targets);
    }

    // A target that lost its claim is told so; one that never made any keeps the caller's entry.
    std::vector<target_claim> kept = claimed;
    drop_rival_claims(kept, [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (std::size_t k = 0; k < claimed.size(); ++k) {
        if (claimed[k].slave != no_match) target_matches[k] = kept[k].slave;
    }

    return from(references).select([](const reference_claim& claim) { return claim.slave; });
}

}  // namespace kv::tarsel
