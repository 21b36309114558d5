/*
 * Draws a value as a filled image and an optional number, and feeds such bars from the record of
 * the HUD's player. The two feeders read that record every frame and push bounds and value into
 * the `ProgressBar` beside them, which turns them into a fill on its own frame. Without a record
 * they leave the bar as it stands.
 */
#include "ui/hud/progress_bar.h"

#include <algorithm>

#include "core/data/level_data.h"
#include "engine/widgets/graphic.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "ui/player_ui.h"

namespace Thistlewake {
namespace {

constexpr float kRollSeconds = 2;

/// None while the HUD has no avatar, or that has no record, as when the world has been unloaded.
const PlayerCharacterAttribute* FindAttributes(const engine::Component& bar) {
    const PlayerCharacter* player = PlayerUI::GetPlayerOf(bar);
    return player && player->GetSData() ? &player->Attributes() : nullptr;
}

}  // namespace

REGISTER_TYPE(ProgressBar);
REGISTER_TYPE(AttributeBar);
REGISTER_TYPE(XPBar);

void ProgressBar::Describe(engine::Fields& fields) {
    fields("bar_fill", bar_fill);
    fields("bar_text", bar_text);
    fields("max_value", max_value);
    fields("min_value", min_value);
}

// Brings every copy of the value into line, so `Roll` finds the target already reached. This also
// ends a roll that is under way.
void ProgressBar::SetValue(int val) {
    target_value = current_value = start_value = val;
    current_value_float = static_cast<float>(val);
    timer = 0;
}

// Counts from the number now on display, even in the middle of another roll: at 40 on the way to
// 80, a call with 20 counts from 40 down to 20.
void ProgressBar::SetValueRoll(int val) {
    start_value = current_value;
    target_value = val;
    timer = 0;
}

void ProgressBar::OnFrame() {
    Roll();
    // Bounds that meet leave nothing to fill, as at the highest level.
    const auto range = static_cast<float>(max_value - min_value);
    const float above_min = current_value_float - static_cast<float>(min_value);
    // With bounds of 100 and 300, a value of 150 fills 50 / 200 = 0.25.
    bar_fill->fill_amount =
        range > 0 ? engine::Clamp01(above_min / range) : (max_value > 0 ? 1 : 0);
    if (bar_text) bar_text->text = std::to_string(current_value);
}

void ProgressBar::Roll() {
    const auto target = static_cast<float>(target_value);
    if (current_value_float == target) return;
    timer += engine::FrameTime();
    // Interpolates from the fixed start and not from the last result, so the pace is even: from 10
    // to 30, one second in shows 20.
    current_value_float =
        engine::Lerp(static_cast<float>(start_value), target, timer / kRollSeconds);
    current_value = engine::RoundToInt(current_value_float);
}

void AttributeBar::Describe(engine::Fields& fields) {
    fields("attribute", attribute);
}

void AttributeBar::OnFrame() {
    const PlayerCharacterAttribute* attributes = FindAttributes(*this);
    if (!attributes) return;
    ProgressBar& bar = Require<ProgressBar>();
    bar.SetMax(engine::RoundToInt(attributes->GetAttributeMax(attribute)));
    bar.SetValue(engine::RoundToInt(attributes->GetAttributeValue(attribute)));
}

void XPBar::Describe(engine::Fields& fields) {
    fields("level_id", level_id);
    fields("level_txt", level_txt);
}

void XPBar::OnFrame() {
    const PlayerCharacterAttribute* attributes = FindAttributes(*this);
    if (!attributes) return;
    const int level = attributes->GetLevel(level_id);
    const int xp = attributes->GetXP(level_id);
    const LevelData* current = LevelData::GetLevel(level_id, level);
    const LevelData* next = LevelData::GetLevel(level_id, level + 1);

    ProgressBar& bar = Require<ProgressBar>();
    // Both bounds give way to the points, so the value cannot fall outside them. With levels at
    // 100 and 250, 130 points fill 30 / 150 = 0.2.
    bar.SetMin(current ? std::min(xp, current->xp_required) : 0);
    // Without a next level the maximum is the points themselves, so the bar is full as soon as
    // there are any.
    bar.SetMax(next ? std::max(xp, next->xp_required) : xp);
    bar.SetValue(xp);
    if (level_txt) level_txt->text = "Level " + std::to_string(level);
}

}  // namespace Thistlewake
