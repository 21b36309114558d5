/*
 * Rewrites the date, the hour, the ring and the day and night objects from the save data each
 * frame, as long as the game is valid.
 */
#include "ui/hud/time_clock_ui.h"

#include <algorithm>

#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/widgets/graphic.h"

namespace Thistlewake {
namespace {

constexpr int kDaysInMonth = 30;
constexpr float kNoon = 12;

}  // namespace

REGISTER_TYPE(TimeClockUI);

void TimeClockUI::Describe(engine::Fields& fields) {
    fields("day_txt", day_txt);
    fields("time_txt", time_txt);
    fields("clock_fill", clock_fill);
    fields("by_day", by_day);
    fields("by_night", by_night);
}

void TimeClockUI::OnFrame() {
    if (!TheGame::IsValid()) return;
    const SaveData& world = *SaveData::Get();

    // Days count from 1, and lower ones are taken as 1. Day 31 has 30 days behind it, which gives
    // month 2, day 1.
    const int days_past = std::max(world.day, 1) - 1;
    // An hour of 13.75 becomes 825 minutes, shown as 13:45.
    const int minutes = engine::FloorToInt(world.day_time * 60);
    day_txt->text =
        fmt::format("{}月{}日", days_past / kDaysInMonth + 1, days_past % kDaysInMonth + 1);
    time_txt->text = fmt::format("{}:{:02}", minutes / 60, minutes % 60);
    // Hours 6 and 18 both fill half the ring; the direction tells them apart.
    clock_fill->clockwise = world.day_time <= kNoon;
    clock_fill->fill_amount = 1 - std::abs(world.day_time - kNoon) / kNoon;

    const bool is_night = TheGame::Get()->IsNight();
    if (by_day) by_day->SetActive(!is_night);
    if (by_night) by_night->SetActive(is_night);
}

}  // namespace Thistlewake
