/*
 * Advances a player's attributes with game time, adds up bonuses and handles experience and
 * levels. Each frame of a living player runs Tick, which applies hourly drift, then the toll of
 * depleted attributes, then sleep, with checks for death in between; PushWhenDue follows, so that
 * a push carries the values just computed. Attribute values, experience and levels are reached
 * through GetCharacterData, while the multipliers left by depletion are kept here and rebuilt on
 * each surviving tick. Bonuses feed back into both the drift and the maximums. Refreshes sent by
 * the server arrive in the handlers registered in OnSpawn, which overwrite the local record.
 */
#include "player/survival/player_character_attribute.h"

#include <algorithm>

#include "core/action_types.h"
#include "core/data/attribute_data.h"
#include "core/data/bonus_effect_data.h"
#include "core/data/item_data.h"
#include "core/data/level_data.h"
#include "core/save/refresh_records.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "player/items/player_character_craft.h"
#include "player/player_character.h"
#include "world/actions/action_sleep.h"
#include "world/stations/bonus_aura.h"

namespace Thistlewake {
namespace {

constexpr float kDepleted = 0.01f;
constexpr float kLeastMultiplier = 0.01f;
constexpr float kDefaultMax = 100;

void OnRefreshPlayer(std::shared_ptr<PlayerCharacterData> record) {
    SaveData::Get()->OverridePlayer(record->player_id, record);
}

void OnRefreshAttributes(const RefreshPlayerAttributes& refresh) {
    PlayerCharacterData::Get(refresh.player_id)->OverrideAttributes(refresh);
}

void OnRefreshLevels(const RefreshPlayerLevels& refresh) {
    PlayerCharacterData::Get(refresh.player_id)->OverrideLevels(refresh);
}

}  // namespace

REGISTER_TYPE(PlayerCharacterAttribute);

void PlayerCharacterAttribute::Describe(engine::Fields& fields) {
    fields("attributes", attributes);
    fields("sync_refresh_rate", sync_refresh_rate);
}

void PlayerCharacterAttribute::OnCreate() {
    SNetworkBehaviour::OnCreate();
    character = Require<PlayerCharacter>();
}

// Only attributes missing from the record get their start value, so a loaded player keeps the
// saved ones.
void PlayerCharacterAttribute::OnSpawn() {
    for (const AttributeData* attribute : attributes) {
        if (!GetCharacterData()->HasAttribute(attribute->type)) ResetAttribute(attribute->type);
    }

    // The whole record may be too large for one packet, hence a delivery mode that splits it. The
    // two smaller refreshes use the default mode.
    actions.RegisterRefresh(RefreshType::Player, &OnRefreshPlayer,
                            engine::DeliveryMode::ReliableFragmentedSequenced);
    actions.RegisterRefresh(RefreshType::Attributes, &OnRefreshAttributes);
    actions.RegisterRefresh(RefreshType::Levels, &OnRefreshLevels);
}

void PlayerCharacterAttribute::OnDespawn() {
    actions.Clear();
}

// A dead player no longer ticks, so nothing drifts or heals, but the record is still pushed.
void PlayerCharacterAttribute::OnFrame() {
    if (!character->IsPlaying()) return;
    if (!character->IsDead()) Tick(TheGame::Get()->GetGameTimeSpeedPerSec() * engine::FrameTime());
    PushWhenDue();
}

// The argument is the game time passed in this frame, in hours. With value_per_hour -2, a bonus of
// 0.5 and 0.1 hours, an attribute changes by -0.15.
void PlayerCharacterAttribute::Tick(float hours) {
    // Ahead of any healing, which would otherwise undo a fatal blow within the frame.
    if (DiesNow()) return character->Kill();

    for (const AttributeData* attribute : attributes) {
        const BonusType bonus = BonusEffectData::GetAttributeBonusType(attribute->type);
        AddAttribute(attribute->type,
                     (attribute->value_per_hour + GetBonusEffectTotalSingle(bonus)) * hours);
    }
    ApplyDepletion(hours);
    // Drift and depletion may have used up the last health. This check has to precede ApplySleep,
    // whose healing could lift the value above the threshold again.
    if (DiesNow()) return character->Kill();
    ApplySleep(hours);
}

// A record without Health isn't fatal: OnSpawn gives missing attributes their start value.
bool PlayerCharacterAttribute::IsFatal(const PlayerCharacterData& record) {
    return record.HasAttribute(AttributeType::Health) &&
           record.GetAttributeValue(AttributeType::Health) < kDepleted;
}

// A client's own count of health is only a guess between two pushes.
bool PlayerCharacterAttribute::DiesNow() const {
    return IsServer() && GetAttributeValue(AttributeType::Health) < kDepleted;
}

// The multipliers start again from 1 on each call, so a penalty ends once its attribute recovers.
// Penalties multiply: two depleted attributes with 0.5 and 0.8 leave 0.4.
void PlayerCharacterAttribute::ApplyDepletion(float hours) {
    move_speed_mult = attack_mult = 1;
    depleting = false;
    for (const AttributeData* attribute : attributes) {
        if (GetAttributeValue(attribute->type) >= kDepleted) continue;
        move_speed_mult *= attribute->deplete_move_mult;
        attack_mult *= attribute->deplete_attack_mult;
        // deplete_hp_loss is signed and is added as it stands, so a loss must be negative: -5 over
        // 0.1 hours takes 0.5 health. The flag below is set for negative values alone.
        AddAttribute(AttributeType::Health, attribute->deplete_hp_loss * hours);
        depleting |= attribute->deplete_hp_loss < 0;
    }
}

void PlayerCharacterAttribute::ApplySleep(float hours) {
    const ActionSleep* bed = character->GetSleepTarget();
    if (!bed) return;
    AddAttribute(AttributeType::Health, bed->sleep_hp_hour * hours);
    AddAttribute(AttributeType::Hunger, bed->sleep_hunger_hour * hours);
    AddAttribute(AttributeType::Thirst, bed->sleep_thirst_hour * hours);
    AddAttribute(AttributeType::Happiness, bed->sleep_hapiness_hour * hours);
}

// Counts real time, not game time, and goes on while the player is dead. The flags are read before
// ClearRefresh wipes them, and peers other than the server clear theirs without sending. A full
// refresh makes the other two needless; otherwise attributes go out each time and levels only when
// flagged.
void PlayerCharacterAttribute::PushWhenDue() {
    refresh_timer += engine::FrameTime();
    if (refresh_timer <= sync_refresh_rate) return;
    refresh_timer = 0;

    const auto record = GetCharacterData();
    const bool whole = record->IsFullRefresh();
    const bool levels = record->IsLevelRefresh();
    record->ClearRefresh();
    if (!IsServer()) return;
    if (whole) return RefreshPlayer();
    if (levels) RefreshLevels();
    RefreshAttributes();
}

void PlayerCharacterAttribute::RefreshPlayer() {
    actions.Refresh(RefreshType::Player, GetCharacterData());
}

void PlayerCharacterAttribute::RefreshAttributes() {
    actions.Refresh(RefreshType::Attributes, RefreshPlayerAttributes::Get(*GetCharacterData()));
}

void PlayerCharacterAttribute::RefreshLevels() {
    actions.Refresh(RefreshType::Levels, RefreshPlayerLevels::Get(*GetCharacterData()));
}

const AttributeData* PlayerCharacterAttribute::GetAttribute(AttributeType type) const {
    const auto found = std::ranges::find(attributes, type, &AttributeData::type);
    return found == attributes.end() ? nullptr : *found;
}

float PlayerCharacterAttribute::GetAttributeValue(AttributeType type) const {
    return GetCharacterData()->GetAttributeValue(type);
}

// An attribute that isn't configured reports 100. For the others the maximum moves with bonuses,
// so callers should ask again rather than keep the result.
float PlayerCharacterAttribute::GetAttributeMax(AttributeType type) const {
    const AttributeData* attribute = GetAttribute(type);
    if (!attribute) return kDefaultMax;
    return attribute->max_value +
           GetBonusEffectTotalSingle(BonusEffectData::GetAttributeMaxBonusType(type));
}

void PlayerCharacterAttribute::AddAttribute(AttributeType type, float value) {
    if (HasAttribute(type))
        GetCharacterData()->AddAttributeValue(type, value, GetAttributeMax(type));
}

void PlayerCharacterAttribute::SetAttribute(AttributeType type, float value) {
    if (HasAttribute(type))
        GetCharacterData()->SetAttributeValue(type, value, GetAttributeMax(type));
}

void PlayerCharacterAttribute::ResetAttribute(AttributeType type) {
    if (const AttributeData* attribute = GetAttribute(type))
        SetAttribute(type, attribute->start_value);
}

void PlayerCharacterAttribute::KillAttributes() {
    for (const AttributeData* attribute : attributes) SetAttribute(attribute->type, 0);
}

void PlayerCharacterAttribute::GainXP(const std::string& id, int xp) {
    if (xp <= 0) return;
    GetCharacterData()->GainXP(id, xp);
    CheckLevel(id);
}

// One gain can cross several levels: with 100 required for level 2 and 250 for level 3, 260
// experience at level 1 raises two. The loop ends when there is no next level, when both lookups
// give the same entry, or when experience falls short. It depends on GainLevel raising what
// GetLevel returns.
void PlayerCharacterAttribute::CheckLevel(const std::string& id) {
    for (;;) {
        const int level = GetLevel(id);
        const LevelData* next = LevelData::GetLevel(id, level + 1);
        if (!next || next == LevelData::GetLevel(id, level) || GetXP(id) < next->xp_required)
            return;
        GainLevel(id);
    }
}

// Doesn't check experience; CheckLevel does that. The level data is looked up after the raise, so
// the recipes learned are those of the new level, and listeners are told once they are known.
void PlayerCharacterAttribute::GainLevel(const std::string& id) {
    GetCharacterData()->GainLevel(id);
    if (const LevelData* level = LevelData::GetLevel(id, GetLevel(id))) {
        for (const CraftData* recipe : level->unlock_craft)
            character->Crafting().LearnCraft(recipe->id);
    }
    onGainLevel.Raise();
}

int PlayerCharacterAttribute::GetLevel(const std::string& id) const {
    return GetCharacterData()->GetLevel(id);
}
int PlayerCharacterAttribute::GetXP(const std::string& id) const {
    return GetCharacterData()->GetXP(id);
}

// A general 0.1 and 0.2 against one listed group give 0.3. A group listed twice counts twice, and
// a null entry would add the general bonus again.
float PlayerCharacterAttribute::GetBonusEffectTotal(
    BonusType type, std::span<const GroupData* const> targets) const {
    float total = GetBonusEffectTotalSingle(type);
    for (const GroupData* target : targets) total += GetBonusEffectTotalSingle(type, target);
    return total;
}

// Effects must match the target exactly, so a general effect isn't counted when a group is asked
// for. That lets GetBonusEffectTotal add the results without counting anything twice.
float PlayerCharacterAttribute::GetBonusEffectTotalSingle(BonusType type,
                                                          const GroupData* target) const {
    if (type == BonusType::None) return 0;
    const auto value_of = [&](const BonusEffectData* effect) {
        return effect && effect->type == type && effect->target == target ? effect->value : 0;
    };

    const auto record = GetCharacterData();
    float total = record->GetLevelBonusValue(type, target);
    const InventoryPtr equipment = character->EquipData();
    for (const auto& [slot, stack] : equipment->items) {
        const ItemData* item = stack->GetItem();
        if (!item) continue;
        for (const BonusEffectData* effect : item->equip_bonus) total += value_of(effect);
    }
    for (const BonusAura& aura : BonusAura::GetAll()) {
        if (Distance(aura.Position(), Position()) < aura.range) total += value_of(aura.effect);
    }
    // Timed bonuses have no group, so they join the general total alone; otherwise they would be
    // added again for each group.
    return target ? total : total + record->GetTotalTimedBonus(type);
}

// The floor of 0.01 keeps both multipliers above zero, which matters to the combat code that
// divides by the attack multiplier.
float PlayerCharacterAttribute::GetSpeedMult() const {
    return std::max(move_speed_mult, kLeastMultiplier);
}
float PlayerCharacterAttribute::GetAttackMult() const {
    return std::max(attack_mult, kLeastMultiplier);
}

PlayerCharacter& PlayerCharacterAttribute::GetCharacter() const {
    return *character;
}

std::shared_ptr<PlayerCharacterData> PlayerCharacterAttribute::GetCharacterData() const {
    return character->GetSData();
}

}  // namespace Thistlewake
