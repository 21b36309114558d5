/*
 * Each frame the avatar's Heat moves at a set rate toward a weighted mean of the air and the heat
 * sources in reach, and Health changes while Heat is at the damage threshold or below. Rates are
 * per game hour, so frame time is first turned into game hours. The live list filled on creation
 * is what the static functions search and update.
 */
#include "player/survival/player_character_heat.h"

#include <cmath>

#include "core/the_game.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "world/stations/heat_source.h"

namespace Thistlewake {
namespace {

constexpr float kThresholdMargin = 0.01f;
/// Heat this close to the surroundings' stays as it is.
constexpr float kSettled = 0.1f;

}  // namespace

REGISTER_TYPE(PlayerCharacterHeat);

void PlayerCharacterHeat::Describe(engine::Fields& fields) {
    fields("global_heat", global_heat);
    fields("night_chill", night_chill);
    fields("global_heat_weight", global_heat_weight);
    fields("heat_change_speed", heat_change_speed);
    fields("cold_resist", cold_resist);
    fields("cold_threshold", cold_threshold);
    fields("damage_threshold", damage_threshold);
    fields("damage_hp_loss", damage_hp_loss);
}

void PlayerCharacterHeat::OnCreate() {
    engine::Live<PlayerCharacterHeat>().Add(*this);
    character = Require<PlayerCharacter>();
}

void PlayerCharacterHeat::OnFrame() {
    if (!character->IsPlaying() || character->IsDead()) return;
    PlayerCharacterAttribute& attributes = character->Attributes();
    const float hours = TheGame::Get()->GetGameTimeSpeedPerSec() * engine::FrameTime();

    const float difference =
        GetSurroundingHeat() - attributes.GetAttributeValue(AttributeType::Heat);
    // The step does not shrink as the gap closes, so without this band Heat would keep stepping
    // back and forth across its goal.
    if (std::abs(difference) > kSettled) {
        const float resistance =
            cold_resist + attributes.GetBonusEffectTotalSingle(BonusType::ColdResist);
        // Resistance slows cooling only. At a speed of 25 and a resistance of 1, Heat falls by
        // 12.5 per game hour but still rises by 25.
        const float speed =
            difference > 0 ? heat_change_speed : -heat_change_speed / (resistance + 1);
        attributes.AddAttribute(AttributeType::Heat, speed * hours);
    }
    if (IsColdDamage()) attributes.AddAttribute(AttributeType::Health, damage_hp_loss * hours);
}

// A source counts by its weight, not by its distance, and one exactly at its range is left out.
// Air of 25 with weight 1 and a source of 40 with weight 3 give (25 + 120) / 4 = 36.25.
float PlayerCharacterHeat::GetSurroundingHeat() const {
    const float air = global_heat - (TheGame::Get()->IsNight() ? night_chill : 0);
    float sum = air * global_heat_weight;
    float weight = global_heat_weight;
    for (const HeatSource& source : HeatSource::GetAll()) {
        if (!source.IsEnabled() || Distance(source.Position(), Position()) >= source.heat_range)
            continue;
        sum += source.heat * source.heat_weight;
        weight += source.heat_weight;
    }
    // With no weight at all there is nothing to divide by, so the air alone decides.
    return weight > 0 ? sum / weight : air;
}

bool PlayerCharacterHeat::IsCold() const {
    return character->Attributes().GetAttributeValue(AttributeType::Heat) <
           cold_threshold + kThresholdMargin;
}

bool PlayerCharacterHeat::IsColdDamage() const {
    return character->Attributes().GetAttributeValue(AttributeType::Heat) <
           damage_threshold + kThresholdMargin;
}

void PlayerCharacterHeat::SetGlobalHeat(float value) {
    for (PlayerCharacterHeat& heat : GetAll()) heat.global_heat = value;
}

PlayerCharacterHeat* PlayerCharacterHeat::Get(int player_id) {
    return GetAll().Find(
        [=](const PlayerCharacterHeat& heat) { return heat.character->player_id == player_id; });
}

const engine::LiveList<PlayerCharacterHeat>& PlayerCharacterHeat::GetAll() {
    return engine::Live<PlayerCharacterHeat>();
}

}  // namespace Thistlewake
