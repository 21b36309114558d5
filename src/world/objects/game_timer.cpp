/*
 * Reads the save's clock for growth timers and paces periodic work. Timestamp and HasElapsed need
 * a loaded save, while FrameGameHours yields 0 without a game.
 */
#include "world/objects/game_timer.h"

#include "core/save/save_data.h"
#include "core/the_game.h"

namespace Thistlewake {
namespace {

constexpr float kSlowPeriod = 0.5f;
constexpr float kSlowJitter = 0.1f;

}  // namespace

float Timestamp(TimeType type) {
    const SaveData& world = *SaveData::Get();
    return type == TimeType::GameDays ? static_cast<float>(world.day) : world.GetTotalTime();
}

bool HasElapsed(TimeType type, float start, float duration) {
    if (type == TimeType::GameHours) return Timestamp(type) > start + duration;
    // A start of day 3 with a duration of 1.4 makes 4.4, so day 4 is enough.
    return SaveData::Get()->day >= engine::RoundToInt(start + duration);
}

float FrameGameHours() {
    const TheGame* game = TheGame::Get();
    return game && !game->IsPaused() ? game->GetGameTimeSpeedPerSec() * engine::FrameTime() : 0;
}

bool SlowTick::IsDue() {
    update_timer += engine::FrameTime();
    if (update_timer <= kSlowPeriod) return false;
    // Restarting between -0.1 and 0.1 puts the next tick about 0.4 to 0.6 seconds away.
    update_timer = engine::Rng().Range(-kSlowJitter, kSlowJitter);
    return true;
}

}  // namespace Thistlewake
