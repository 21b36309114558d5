#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/data/attribute_types.h"
#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

class AttributeData;
class GroupData;
class PlayerCharacter;
class PlayerCharacterData;

/// Health, hunger and the like, bonuses, and levels. The values live in the player's record; every
/// peer advances its own, and the server's overwrites the others twice a second.
class PlayerCharacterAttribute : public Tarnwire::SNetworkBehaviour {
public:
    std::vector<const AttributeData*> attributes;
    float sync_refresh_rate = 0.5f;
    engine::Event<> onGainLevel;

    void Describe(engine::Fields& fields) override;

    const AttributeData* GetAttribute(AttributeType type) const;
    bool HasAttribute(AttributeType type) const { return GetAttribute(type) != nullptr; }
    float GetAttributeValue(AttributeType type) const;
    float GetAttributeMax(AttributeType type) const;
    // These ignore an attribute that the player does not have.
    void AddAttribute(AttributeType type, float value);
    void ReduceAttribute(AttributeType type, float value) { AddAttribute(type, -value); }
    void SetAttribute(AttributeType type, float value);
    void ResetAttribute(AttributeType type);
    void KillAttributes();
    /// Whether a player with this record is dead, or dies as soon as they appear.
    static bool IsFatal(const PlayerCharacterData& record);

    void GainXP(const std::string& id, int xp);
    void CheckLevel(const std::string& id);
    void GainLevel(const std::string& id);
    int GetLevel(const std::string& id) const;
    int GetXP(const std::string& id) const;

    /// The bonus against anything, plus that against each of the groups.
    float GetBonusEffectTotal(BonusType type, std::span<const GroupData* const> targets = {}) const;
    /// What levels, equipment, auras and meals give for exactly that group, or for none.
    float GetBonusEffectTotalSingle(BonusType type, const GroupData* target = nullptr) const;

    // The toll of depleted attributes.
    float GetSpeedMult() const;
    float GetAttackMult() const;
    bool IsDepletingHP() const { return depleting; }

    // These send from the server only.
    void RefreshPlayer();
    void RefreshAttributes();
    void RefreshLevels();

    PlayerCharacter& GetCharacter() const;
    std::shared_ptr<PlayerCharacterData> GetCharacterData() const;

private:
    void OnCreate() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnFrame() override;
    void Tick(float hours);
    bool DiesNow() const;
    void ApplyDepletion(float hours);
    void ApplySleep(float hours);
    void PushWhenDue();

    engine::Ref<PlayerCharacter> character;
    Tarnwire::NetworkActionHandler actions{this};
    float move_speed_mult = 1;
    float attack_mult = 1;
    bool depleting = false;
    float refresh_timer = 0;
};

}  // namespace Thistlewake
