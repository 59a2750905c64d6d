#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "kv/query_expressions.hpp"

namespace kv {

/// A lazy query, as in `kv::from(points).where(is_inside).select(to_pixel).to_vector()`.
/// Building it evaluates nothing; every terminal operation walks the source once, afresh.
template <typename Expression>
class enumerable {
public:
    using value_type = element_of<Expression>;

    explicit enumerable(const Expression& source) : expression(source) {}

    template <typename Selector>
    auto select(Selector&& selector) const {
        using selected = select_expression<Expression, std::decay_t<Selector>>;
        return enumerable<selected>(selected{expression, std::forward<Selector>(selector)});
    }

    template <typename Predicate>
    auto where(Predicate&& predicate) const {
        using filtered = where_expression<Expression, std::decay_t<Predicate>>;
        return enumerable<filtered>(filtered{expression, std::forward<Predicate>(predicate)});
    }

    std::vector<value_type> to_vector() const {
        std::vector<value_type> elements;
        for (auto pass = expression.get_enumerator(); !pass.at_end(); pass.move_next()) {
            elements.push_back(pass.current());
        }
        return elements;
    }

    operator std::vector<value_type>() const { return to_vector(); }

    /// The last element, or `fallback` when there is none.
    value_type last_or_default(value_type fallback) const {
        value_type last = std::move(fallback);
        for (auto pass = expression.get_enumerator(); !pass.at_end(); pass.move_next()) {
            last = pass.current();
        }
        return last;
    }

private:
    Expression expression;
};

/// A query over [first, last). The range must outlive the query and not change during a pass.
template <typename Iterator>
auto from(const Iterator first, const Iterator last) {
    return enumerable(from_expression<Iterator>{first, last});
}

template <typename T>
auto from(const std::vector<T>& elements) {
    return from(elements.begin(), elements.end());
}

}  // namespace kv
