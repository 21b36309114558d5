/*
 * Builds local times as tick counts with the kind packed above them. Both makers put the local
 * wall clock into a `sys_time`, which serves here only as a day count without a zone, and
 * `AsLocal` packs it.
 */
#include "engine/base/date_time.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

namespace chrono = std::chrono;
using TickCount = chrono::duration<int64_t, std::ratio<1, DateTime::kTicksPerSecond>>;

DateTime AsLocal(chrono::sys_time<TickCount> time) {
    constexpr chrono::sys_days kFirstDay = chrono::year{1} / 1 / 1;
    // Midnight on the second day of year 1 is 864,000,000,000 ticks.
    const auto ticks = static_cast<uint64_t>((time - kFirstDay).count());
    return {ticks | static_cast<uint64_t>(DateTime::Kind::Local) << DateTime::kKindShift};
}

}  // namespace

DateTime DateTime::Now() {
    const auto now = chrono::system_clock::now();
    const std::time_t seconds = chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // `tm_gmtoff` is the offset east of UTC in seconds, daylight saving included.
    return AsLocal(chrono::floor<TickCount>(now) + chrono::seconds{local.tm_gmtoff});
}

DateTime DateTime::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    const chrono::sys_days date = chrono::year{year} / month / day;
    return AsLocal(date + chrono::hours{hour} + chrono::minutes{minute} + chrono::seconds{second});
}

}  // namespace engine
