#pragma once

#include "engine/assets/fields.h"

namespace Thistlewake {

/// The unit in which something that grows counts its time.
enum class TimeType { GameHours = 0, GameDays = 10 };
ENGINE_ENUM(TimeType, GameHours, GameDays)

/// The world's clock in that unit: the day's number, or the hours since the first day began.
float Timestamp(TimeType type);
/// Days are rounded to whole ones; hours must have been exceeded.
bool HasElapsed(TimeType type, float start, float duration);
/// The game hours that this frame stands for; none while the game is paused.
float FrameGameHours();

/// Paces work that is due about twice a second, scattered so that not all do it in one frame.
class SlowTick {
public:
    /// Call it once in every frame that counts.
    bool IsDue();

private:
    float update_timer = 0;
};

}  // namespace Thistlewake
