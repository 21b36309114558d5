#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

class PlayerCharacter;

/// Moves the player's Heat toward the temperature around the avatar, and hurts in the cold.
class PlayerCharacterHeat : public engine::Component {
public:
    float global_heat = 25;
    float night_chill = 0;  ///< How much colder the world is at night.
    float global_heat_weight = 1;
    float heat_change_speed = 25;  ///< Per game hour, as is `damage_hp_loss`.
    float cold_resist = 0;
    float cold_threshold = 10;
    float damage_threshold = 5;
    float damage_hp_loss = -20;

    void Describe(engine::Fields& fields) override;

    bool IsCold() const;
    bool IsColdDamage() const;

    static void SetGlobalHeat(float value);
    static PlayerCharacterHeat* Get(int player_id);
    static const engine::LiveList<PlayerCharacterHeat>& GetAll();

private:
    void OnCreate() override;
    void OnFrame() override;
    float GetSurroundingHeat() const;

    engine::Ref<PlayerCharacter> character;
};

}  // namespace Thistlewake
