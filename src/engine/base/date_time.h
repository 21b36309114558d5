#pragma once

#include <cstdint>

namespace engine {

/// A date and a time of day, in the 64 bits that files and messages hold: 100-nanosecond ticks
/// since the start of the year 1 in the low 62, and the kind of time in the top two.
struct DateTime {
    enum class Kind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

    static constexpr int64_t kTicksPerSecond = 10'000'000;

    /// The wall clock, as local time. Any thread may ask.
    static DateTime Now();
    /// A local time; months and days count from 1.
    static DateTime FromLocal(int year, int month, int day, int hour, int minute, int second);

    int64_t Ticks() const { return static_cast<int64_t>(bits & ((uint64_t{1} << kKindShift) - 1)); }

    void Describe(auto& fields) { fields("bits", bits); }
    bool operator==(const DateTime&) const = default;

    static constexpr int kKindShift = 62;
    uint64_t bits = 0;
};

}  // namespace engine
