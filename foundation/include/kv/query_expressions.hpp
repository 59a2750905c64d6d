/// The building blocks of a query (see query.hpp).
///
/// An expression is a copyable value whose `get_enumerator() const` starts a new, independent
/// pass. An enumerator is copyable too, and offers `at_end`, and before the end `current` and
/// `move_next`. Any type of that shape can be the source of a query. None of the three need be
/// const, nor need a selector or a predicate: each pass works on its own copies.
#pragma once

#include <iterator>
#include <type_traits>
#include <utility>

namespace kv {

template <typename Expression>
using enumerator_of = decltype(std::declval<const Expression&>().get_enumerator());

template <typename Expression>
using element_of =
    std::remove_cvref_t<decltype(std::declval<enumerator_of<Expression>&>().current())>;

/// The elements of an iterator range, which it does not own.
template <typename Iterator>
struct from_expression {
    /// A constant reference, or a value where there is nothing to refer to (`std::vector<bool>`).
    using element =
        std::conditional_t<std::is_reference_v<std::iter_reference_t<Iterator>>,
                           const std::iter_value_t<Iterator>&, std::iter_value_t<Iterator>>;

    struct enumerator {
        Iterator position;
        Iterator end;

        bool at_end() const { return position == end; }
        element current() const { return *position; }
        void move_next() { ++position; }
    };

    Iterator first;
    Iterator last;

    enumerator get_enumerator() const { return {first, last}; }
};

/// The elements of `source`, each mapped through `selector`.
template <typename Source, typename Selector>
struct select_expression {
    struct enumerator {
        mutable enumerator_of<Source> source;
        mutable Selector selector;

        bool at_end() const { return source.at_end(); }
        /// Runs the selector anew on every call.
        auto current() const { return selector(source.current()); }
        void move_next() { source.move_next(); }
    };

    Source source;
    Selector selector;

    enumerator get_enumerator() const { return {source.get_enumerator(), selector}; }
};

/// The elements of `source` that satisfy `predicate`, which a pass asks once per element.
template <typename Source, typename Predicate>
struct where_expression {
    class enumerator {
    public:
        enumerator(enumerator_of<Source> elements, Predicate keep)
            : source(std::move(elements)), predicate(std::move(keep)) {
            skip_rejected();
        }

        bool at_end() const { return source.at_end(); }
        decltype(auto) current() const { return source.current(); }
        void move_next() {
            source.move_next();
            skip_rejected();
        }

    private:
        void skip_rejected() {
            while (!source.at_end() && !predicate(source.current())) source.move_next();
        }

        mutable enumerator_of<Source> source;
        Predicate predicate;
    };

    Source source;
    Predicate predicate;

    enumerator get_enumerator() const { return {source.get_enumerator(), predicate}; }
};

}  // namespace kv
