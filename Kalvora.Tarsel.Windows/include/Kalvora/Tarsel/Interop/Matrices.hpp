#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Kalvora::Tarsel::Interop {

/// N values inside their owner. Nothing checks the index.
template <typename T, std::size_t N>
class inline_array {
public:
    T& operator[](std::size_t i) { return values[i]; }
    const T& operator[](std::size_t i) const { return values[i]; }

    /// Element 0.
    operator T&() { return values[0]; }
    operator const T&() const { return values[0]; }

private:
    std::array<T, N> values{};
};

/// A matrix of m rows and n columns, stored row after row. A new one holds zeros.
template <typename T, int m, int n>
class matrix_base {
public:
    int Rows() const { return m; }
    int Columns() const { return n; }

    /// @throws std::out_of_range outside the matrix.
    T Item(int row, int column) const {
        if (row < 0 || row >= m || column < 0 || column >= n) {
            throw std::out_of_range("The row or the column lies outside the matrix.");
        }
        return buffer[row * n + column];
    }

    /// The first of the m x n values; the others follow it in memory.
    T& GetNativePointerUnsafe() { return buffer; }
    const T& GetNativePointerUnsafe() const { return buffer; }

protected:
    std::vector<T> GetArray() const {
        const T* const first = &GetNativePointerUnsafe();
        return {first, first + m * n};
    }

private:
    inline_array<T, m * n> buffer;
};

template <int m, int n>
class Matrix final : public matrix_base<double, m, n> {
public:
    /// A matrix that starts with `values`, row after row, and goes on with zeros.
    /// @throws std::out_of_range if there are none, or more than m x n.
    static std::shared_ptr<Matrix> FromArray(const std::vector<double>& values) {
        if (values.empty() || std::ssize(values) > m * n) {
            throw std::out_of_range("The values do not fit the matrix.");
        }
        auto matrix = std::make_shared<Matrix>();
        std::ranges::copy(values, &matrix->GetNativePointerUnsafe());
        return matrix;
    }

    /// All values, row after row.
    std::vector<double> ToArray() const { return this->GetArray(); }
};

using Matrix3x3d = Matrix<3, 3>;
using Matrix3x4d = Matrix<3, 4>;
using Matrix1x8d = Matrix<1, 8>;

}  // namespace Kalvora::Tarsel::Interop
