#pragma once

#include <compare>

namespace kv {

/// A calendar date and a time of day to the millisecond, with no time zone.
class DateTime {
public:
    /// Midnight on 1 January of the year 1.
    DateTime() = default;

    /// Months and days count from 1.
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
        : fields{year, month, day, hour, minute, second, millisecond} {}

    int Year() const { return fields.year; }
    int Month() const { return fields.month; }
    int Day() const { return fields.day; }
    int Hour() const { return fields.hour; }
    int Minute() const { return fields.minute; }
    int Second() const { return fields.second; }
    int Millisecond() const { return fields.millisecond; }

    auto operator<=>(const DateTime&) const = default;

private:
    struct calendar_fields {
        int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
        auto operator<=>(const calendar_fields&) const = default;
    } fields;
};

}  // namespace kv
