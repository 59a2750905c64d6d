/*
 * Plain pairs and triples of coordinates: empty braces initialise each one, so a default point of
 * numbers is the origin, and only assigning a whole point changes them afterwards.
 */
#pragma once

namespace Kalvora::Legacy {

template <typename T>
class Point2 {
public:
    Point2() = default;
    Point2(T x, T y) : x_(x), y_(y) {}

    T X() const { return x_; }
    T Y() const { return y_; }

    bool operator==(const Point2&) const = default;

private:
    T x_{}, y_{};
};

template <typename T>
class Point3 {
public:
    Point3() = default;
    Point3(T x, T y, T z) : x_(x), y_(y), z_(z) {}

    T X() const { return x_; }
    T Y() const { return y_; }
    T Z() const { return z_; }

    bool operator==(const Point3&) const = default;

private:
    T x_{}, y_{}, z_{};
};

}  // namespace Kalvora::Legacy
