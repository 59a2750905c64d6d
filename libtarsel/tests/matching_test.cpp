/*
 * Checks how references and targets of a master and a slave image are paired, chained and listed,
 * with made-up dot positions instead of images. The steps feed each other: matching yields
 * partners and polar tables, chaining reorders those tables, assignment picks a reference for each
 * target, and sorting lists the targets around it. Each step is tested alone on hand-made tables,
 * so a failure points at one step. Many cases exist to pin which candidate wins a tie.
 */
#include <gmock/gmock.h>

#include "tarsel/experimental/chain_references.hpp"
#include "tarsel/experimental/match_references.hpp"
#include "tarsel/experimental/sort_targets_per_reference.hpp"

namespace kv::tarsel {
namespace {

using Eigen::Vector2f;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;
using points = std::vector<Vector2f>;
constexpr int none = no_match;

/// A reference whose canonical frame is the image's own, moved to `origin`.
reference_pattern reference_at(const Vector2f& origin, float side = 64) {
    reference_pattern reference;
    // The list order is the dot numbering. With side 64, dot 0 lies at (64, 64) from `origin` and
    // dot 6 on `origin` itself, which makes target offsets easy to read off. Side 128 doubles the
    // layout, so an offset of 800 there equals 400 at side 64.
    for (const Vector2f& unit : points{{2, 2}, {2, 0}, {1, 1}, {1, 0}, {0, 2}, {0, 1}, {0, 0}}) {
        reference.dots.push_back(origin + unit * side / 2);
    }
    return reference;
}

result image_with(const points& origins, const points& targets, float side = 64) {
    result found;
    for (const Vector2f& origin : origins) found.references.push_back(reference_at(origin, side));
    // A target here is a single dot with an empty outline.
    for (const Vector2f& target : targets) found.targets.push_back({{}, {target}});
    return found;
}

struct matching {
    matching(const result& master, const result& slave)
        : targets(master.targets.size(), none),
          references(match_references(master, slave, count, radii, angles, targets)) {}

    int count = 0;
    target_table radii, angles;
    std::vector<int> targets;
    // Must stay the last member. Members are initialised in the order of declaration, and the call
    // that fills this one also writes to the four above, which have to exist by then.
    std::vector<int> references;
};

TEST(MatchReferences, PairsReferencesAndTargetsByTheirScores) {
    const Vector2f o(0, 0);
    // Targets are compared by their offset from the reference. A shift along x scores strong below
    // 30, medium from 30 and weak from 90. Scores go by band, not distance: slave references that
    // are 29 and 0 off tie, and the earlier wins.
    const struct {
        const char* name;
        result master, slave;
        // Indexed by master reference and master target; the values are slave indices. In the
        // beaten-pair case, slave reference 1 wins through target 0, yet target 1 keeps the
        // partner it got from slave reference 0, where the offsets (100, 900) and (150, 900)
        // differ by 50.
        std::vector<int> references, targets;
    } cases[] = {
        {"no slave reference",
         image_with({o}, {{100, 0}}),
         image_with({}, {{100, 0}}),
         {none},
         {none}},
        {"no slave target", image_with({o}, {{100, 0}}), image_with({o}, {}), {none}, {none}},
        {"just inside the widest band",
         image_with({o}, {{100, 0}}),
         image_with({o}, {{200, 79}}),
         {0},
         {0}},
        {"on the edge of the widest band",
         image_with({o}, {{100, 0}}),
         image_with({o}, {{200, 80}}),
         {none},
         {none}},
        {"the slave is brought to the master's scale",
         image_with({o}, {{400, 0}}),
         image_with({o}, {{400, 0}, {800, 0}, {200, 0}}, 128),
         {0},
         {1}},
        {"the later of two equally near targets",
         image_with({o}, {{100, 0}}),
         image_with({o}, {{90, 0}, {110, 0}}),
         {0},
         {1}},
        {"the earlier of two references in one band",
         image_with({o}, {{100, 0}}),
         image_with({{29, 0}, o}, {{100, 0}}),
         {0},
         {0}},
        {"strong beats medium",
         image_with({o}, {{100, 0}}),
         image_with({{30, 0}, o}, {{100, 0}}),
         {1},
         {0}},
        {"medium beats weak",
         image_with({o}, {{100, 0}}),
         image_with({{90, 0}, {89, 0}}, {{100, 0}}),
         {1},
         {0}},
        {"a target keeps its partner from a beaten pair",
         image_with({o}, {{100, 0}, {100, 900}}),
         image_with({{1000, 0}, o}, {{100, 0}, {1150, 900}}),
         {1},
         {0, 1}},
        {"the nearer target keeps a shared partner",
         image_with({o}, {{150, 0}, {105, 0}, {60, 0}}),
         image_with({o}, {{100, 0}}),
         {0},
         {none, 0, none}},
        {"the earlier target keeps it on a tie",
         image_with({o}, {{110, 0}, {90, 0}}),
         image_with({o}, {{100, 0}}),
         {0},
         {0, none}},
        {"the better reference keeps a shared partner, and the other leaves no trace",
         image_with({o, {1000, 0}}, {{100, 0}, {1150, 500}}),
         image_with({o}, {{100, 0}, {100, 500}}),
         {0, none},
         {0, none}},
        {"also when it comes later",
         image_with({{1000, 0}, o}, {{100, 0}, {1150, 500}}),
         image_with({o}, {{100, 0}, {100, 500}}),
         {none, 0},
         {0, none}},
        {"the earlier reference keeps it on a tie",
         image_with({{5, 0}, o}, {{100, 0}}),
         image_with({o}, {{100, 0}}),
         {0, none},
         {0}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const matching found(each.master, each.slave);
        EXPECT_EQ(found.references, each.references);
        EXPECT_EQ(found.targets, each.targets);
        EXPECT_EQ(found.count,
                  std::ssize(each.references) - std::ranges::count(each.references, none));
        // The polar tables get a row for each master reference, matched or not.
        EXPECT_EQ(found.radii.size(), each.references.size());
    }
}

TEST(MatchReferences, RecordsPolarCoordinatesAboutDotSix) {
    // The slave is empty, so the polar tables must be filled even when nothing can match.
    const matching found(image_with({{0, 0}}, {{3, 3}, {-3, 3}, {-3, -4}, {3, -3}}), {});
    EXPECT_THAT(found.radii.at(0),
                Pointwise(DoubleNear(1e-5), {4.242641, 4.242641, 5.0, 4.242641}));
    // The values after the first are built on 3.141592 for π: 3.141592 - 0.7853982 = 2.3561938.
    // The exact 3π / 4 is 2.3561945, which this tolerance would reject.
    EXPECT_THAT(found.angles.at(0),
                Pointwise(DoubleNear(3e-7), {0.7853982, 2.3561938, 4.0688872, 5.4977858}));
    for (const Vector2f& on_axis : points{{5, 0}, {0, 5}, {-5, 0}}) {
        // Points on these three half-axes share one value, 2 · 3.141592, whatever their direction.
        EXPECT_EQ(detail::angle_of(on_axis), 6.283184);
    }
}

TEST(ChainReferences, StartsAtTheShortestLinkAndGoesOnByDistance) {
    // Dots 0 and 6 of each reference lie on the x axis.
    const struct {
        const char* name;
        // A link runs from dot 0 of one reference to dot 6 of another. In the first case 1 to 2 is
        // shortest, |600 - 700| = 100, so the chain starts at 1; from there 2 is 100 away and 0 is
        // 300. Lengths compare as whole numbers: 500.3 and 500.7 tie, and the earlier reference
        // stays first, while 499.9 counts as 499 and wins.
        std::vector<std::pair<float, float>> dots_0_and_6;
        std::vector<int> matches;
        std::vector<double> chain;
    } cases[] = {
        {"by distance", {{0, 900}, {600, 500}, {1300, 700}}, {0, 1, 2}, {1, 2, 0}},
        {"500.3 does not undercut 500.7", {{0, 0}, {500.3, 500.7}}, {1, 0}, {0, 1}},
        {"499.9 does", {{0, 0}, {499.9, 500.7}}, {1, 0}, {1, 0}},
        {"equal distances", {{0, 5000}, {2000, 300}, {2000, -300}}, {2, 1, 0}, {0, 1, 2}},
        {"a link to an unmatched one counts",
         {{0, 0}, {500, 300}, {900, 510}},
         {0, 1, none},
         {1, 0}},
        {"no link below 999", {{0, 0}, {2000, 2000}, {4000, 4000}}, {none, 1, 0}, {1, 2}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        result master, slave = image_with({{0, 1}, {0, 2}, {0, 3}}, {});
        target_table rows, chain_radii, chain_angles;
        for (const auto& [dot_0, dot_6] : each.dots_0_and_6) {
            // Each row holds just its reference's index, so the chained tables show which
            // reference landed at each position.
            rows.push_back({static_cast<double>(rows.size())});
            master.references.push_back(reference_at({dot_6, 0}));
            // Places dot 6 first; the next line then moves dot 0 on its own.
            master.references.back().dots[0] = {dot_0, 0};
        }
        points master_points, slave_points;
        chain_references(master, slave, rows, rows, master_points, slave_points, each.matches,
                         static_cast<int>(each.chain.size()), chain_radii, chain_angles);

        // Seven dots are appended per matched reference. A wrong size must stop the test here, as
        // the loop below indexes by it.
        ASSERT_EQ(slave_points.size(), 7 * each.chain.size());
        EXPECT_EQ(chain_angles, chain_radii);
        for (std::size_t r = 0; r < each.chain.size(); ++r) {
            const auto i = static_cast<std::size_t>(each.chain[r]);
            EXPECT_THAT(chain_radii[r], ElementsAre(each.chain[r]));
            EXPECT_EQ(master_points[7 * r], master.references[i].dots[0]);
            EXPECT_EQ(slave_points[7 * r + 6], slave.references[each.matches[i]].dots[6]);
        }
    }
}

// Target 0 ties at 12.5 and goes to position 0, target 1 goes to the smaller 8, and target 2 has
// no partner, so its radius of 1 does not count. Radii as large as those of target 3 leave it at
// position 0.
TEST(AssignTargets, TakesTheSmallestRadiusAndTheEarlierReferenceOnATie) {
    EXPECT_THAT(assign_targets({3, 2, none, 99}, {{12.5, 9, 1, 20000}, {12.5, 8, 1, 10000}}, 2),
                ElementsAre(0, 1, none, 0));
}

/// The master targets in the order in which they are listed.
std::vector<int> listed(const std::vector<int>& target_references, const target_table& radii,
                        target_table& angles) {
    const int count = static_cast<int>(target_references.size());
    points targets, master_points, slave_points;
    std::vector<int> reversed, order;
    for (int t = 0; t < count; ++t) {
        // The x coordinate is the target's index, so the order can be read back from the points.
        // The reversed matches give master and slave different indices, which would expose a
        // mix-up of the two.
        targets.emplace_back(t, 0);
        reversed.push_back(count - 1 - t);
    }
    const result image = image_with({}, targets);
    const int pairs = sort_targets_per_reference(master_points, slave_points, image, image,
                                                 reversed, target_references,
                                                 static_cast<int>(radii.size()), radii, angles);
    for (int k = 0; k < pairs; ++k) {
        order.push_back(static_cast<int>(master_points.at(k).x()));
        EXPECT_EQ(slave_points.at(k).x(), reversed[order.back()]);
    }
    return order;
}

// With a tolerance of 0.15, angles 1.0 and 1.1 form a group, but 1.2 is 0.2 from the group's first
// and stays out despite its smaller radius. A difference of exactly 0.15 is out too. At equal
// radii within a group the lower index goes first, even if its angle is larger.
TEST(SortTargets, GoesByAngleAndWithinAGroupByRadius) {
    const struct {
        const char* name;
        std::vector<double> radii, angles;
        std::vector<int> order;
    } cases[] = {
        {"a group of two", {1, 9, 8, 7}, {0, 0.3, 0.35, 1.0}, {0, 2, 1, 3}},
        {"measured from the group's first", {1, 9, 8, 7}, {0, 1.0, 1.1, 1.2}, {0, 2, 1, 3}},
        {"exactly the tolerance apart", {1, 9, 8}, {0, 0.1, 0.15}, {0, 1, 2}},
        {"equal angles", {1, 9, 8, 9}, {0, 2, 2, 1.95}, {0, 2, 1, 3}},
        {"no group across zero", {1, 9, 8}, {0, 0.01, 6.28}, {0, 1, 2}},
        {"from the innermost target on", {5, 3, 8}, {1, 5, 6}, {1, 2, 0}},
    };
    for (const auto& each : cases) {
        // A fresh table for each case, because sorting rewrites the angles in place.
        target_table angles{each.angles};
        EXPECT_EQ(listed(std::vector<int>(each.radii.size(), 0), {each.radii}, angles), each.order)
            << each.name;
    }
}

TEST(SortTargets, CarriesTheBaseTargetOnToTheNextReference) {
    // Target 1 has the smallest radius of row 0, 3, and nothing in row 1 goes below that, so it is
    // the base there too. Row 1 then puts target 2 at 3 - 2 = 1 and target 0 at 1 - 2 + 2π = 5.28,
    // hence 2 before 0. With row 1's own innermost target as base, 0 would come first.
    target_table angles{{6, 5, 1, 2}, {1, 2, 3, 4}};
    EXPECT_THAT(listed({1, 0, 1, none}, {{5, 3, 8, 9}, {4, 6, 7, 9}}, angles),
                ElementsAre(1, 2, 0));
    // Angles that turn negative gain 2π: 1 - 5 becomes 2.283. Target 3 is not listed, but its
    // angle is rebased as well.
    EXPECT_THAT(angles[0],
                Pointwise(DoubleNear(1e-12), {1.0, 0.0, 2.283185307179586, 3.283185307179586}));
    EXPECT_EQ(angles[1][1], 0);
}

}  // namespace
}  // namespace kv::tarsel
