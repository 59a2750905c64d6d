/*
 * Checks the value types, the owning array and the lazy queries of the foundation library. Most of
 * these tests make hidden behaviour countable: an element type counts its live instances, and the
 * callables given to queries record their arguments or carry state from one element to the next.
 * This shows when a block is released, and when and how often a pass runs a callable.
 */
#include <type_traits>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "kv/dynamic_array.hpp"
#include "kv/query.hpp"
#include "kv/rectangle.hpp"

namespace kv {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(Geometry, KeepsCoordinatesInTheOrderGiven) {
    const immutable_rectangle<int, 2> area(16, 8, 2056, 1542);
    EXPECT_THAT((std::array{area.x(), area.y(), area.width(), area.height()}),
                ElementsAre(16, 8, 2056, 1542));

    const immutable_point<double, 3> point(15, 120, 0);
    const auto copy = point;
    EXPECT_THAT((std::array{copy.x(), copy.y(), copy.z()}), ElementsAre(15, 120, 0));
}

// `new T[n]` constructs and `delete[]` destroys every element, so `alive` is the total length of
// the blocks not yet released.
struct counted {
    static inline int alive = 0;
    counted() { ++alive; }
    ~counted() { --alive; }
};

TEST(DynamicArray, MovesItsBlockInPlaceAndReleasesItOnce) {
    static_assert(!std::is_copy_constructible_v<dynamic_array<counted>>);
    EXPECT_EQ(dynamic_array<counted>().size(), 0u);
    {
        dynamic_array<counted> source(10), target(3);
        const counted* const block = source.data();

        target = std::move(source);
        // There were 13 elements before the assignment. It releases the target's own 3 at once and
        // leaves the 10 that were moved.
        EXPECT_EQ(counted::alive, 10);
        EXPECT_EQ(source.data(), nullptr);
        EXPECT_EQ(source.size(), 0u);

        const dynamic_array<counted> last(std::move(target));
        EXPECT_EQ(last.data(), block);
        EXPECT_EQ(last.size(), 10u);
    }
    // Three arrays have been destroyed, but only `last` still had a block. A leak would leave the
    // count above zero, a second release would take it below.
    EXPECT_EQ(counted::alive, 0);
}

TEST(Query, EvaluatesOnlyInATerminalOperationAndOncePerElement) {
    const std::vector<int> numbers{1, 2, 3, 4, 5};
    std::vector<int> tested, selected;
    const auto query = from(numbers)
                           .where([&](int n) { return tested.push_back(n), n % 2 == 0; })
                           .select([&](int n) { return selected.push_back(n), n / 4.0; });
    EXPECT_THAT(tested, IsEmpty());

    // The conversion to a vector is itself a terminal operation, so the first pass happens here.
    const std::vector<double> quarters = query;
    EXPECT_THAT(quarters, ElementsAre(0.5, 1.0));
    EXPECT_EQ(tested, numbers);
    EXPECT_THAT(selected, ElementsAre(2, 4));

    EXPECT_EQ(query.to_vector(), quarters);
    // Results are not cached: the second pass selects 2 and 4 again.
    EXPECT_THAT(selected, ElementsAre(2, 4, 2, 4));
}

/// A source that counts down, and has no const member that it could do without.
struct countdown {
    int left;

    // The pass is a copy, so counting it down leaves the source at its start.
    countdown get_enumerator() const { return *this; }
    bool at_end() { return left == 0; }
    int current() { return left; }
    void move_next() { --left; }
};

// The source gives 4, 3, 2, 1. The toggling predicate keeps 4 and 2, and the running sum makes
// them 4 and 6. Each pass copies the callables in their initial state; if the sum were carried
// over, the second pass would give 10 and 12.
TEST(Query, TakesSourcesAndCallablesThatAreNotConst) {
    const auto sums = enumerable(countdown{4})
                          .where([keep = false](int) mutable { return keep = !keep; })
                          .select([sum = 0](int n) mutable { return sum += n; });
    for (int pass = 0; pass < 2; ++pass) EXPECT_THAT(sums.to_vector(), ElementsAre(4, 6));
}

// Iterators of this vector yield a proxy and no real reference, so the query has to hand out its
// elements by value.
TEST(Query, ReadsAVectorOfBool) {
    const std::vector<bool> flags{true, false, true};
    EXPECT_EQ(from(flags).to_vector(), flags);
}

TEST(Query, LastOrDefaultGivesTheLastMatch) {
    const auto last_odd = [](const std::vector<int>& numbers) {
        return from(numbers).where([](int n) { return n % 2 != 0; }).last_or_default(-1);
    };
    // The pass replaces 3 by 5 and rejects the 4 that follows. The fallback -1 remains only if
    // nothing matches, be it for lack of odd numbers or of any numbers.
    EXPECT_EQ(last_odd({3, 2, 5, 4}), 5);
    EXPECT_EQ(last_odd({2, 4}), -1);
    EXPECT_EQ(last_odd({}), -1);
}

}  // namespace
}  // namespace kv
