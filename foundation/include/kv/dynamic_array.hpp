#pragma once

#include <cstddef>
#include <utility>

namespace kv {

/// A fixed-size array that owns one heap block. The block keeps its address for life, also when
/// the array is moved, so it can be handed to a driver. A moved-from array has no block.
template <typename T>
class dynamic_array {
public:
    dynamic_array() : dynamic_array(0) {}

    /// The elements are not initialised: pages that nobody writes never become resident.
    explicit dynamic_array(std::size_t count) : begin(new T[count]), end(begin + count) {}

    dynamic_array(dynamic_array&& other) noexcept
        : begin(std::exchange(other.begin, nullptr)), end(std::exchange(other.end, nullptr)) {}

    dynamic_array& operator=(dynamic_array&& other) noexcept {
        dynamic_array taken(std::move(other));
        std::swap(begin, taken.begin);
        std::swap(end, taken.end);
        return *this;
    }

    ~dynamic_array() { delete[] begin; }

    std::size_t size() const { return static_cast<std::size_t>(end - begin); }
    T* data() { return begin; }
    const T* data() const { return begin; }

private:
    T* begin;
    T* end;
};

}  // namespace kv
