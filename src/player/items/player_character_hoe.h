#pragma once

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

class ConstructionData;
class GroupData;
class PlayerCharacter;

/// Walking to a spot with a hoe in hand turns it into soil, or bare soil back into ground.
class PlayerCharacterHoe : public Tarnwire::SNetworkBehaviour {
public:
    const GroupData* hoe_item = nullptr;
    const ConstructionData* hoe_soil = nullptr;
    float hoe_range = 1;
    float hoe_build_radius = 0.5f;
    int hoe_energy = 0;

    void Describe(engine::Fields& fields) override;

    void HoeGround(engine::Vec3 pos);
    /// Hoes at the end of a walk that has no other errand.
    void HoeGroundAuto(engine::Vec3 pos);
    bool CanHoe() const;

private:
    void OnCreate() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnFrame() override;
    void DoHoe(engine::Vec3 pos);
    void TurnSoil(engine::Vec3 pos);

    engine::Ref<PlayerCharacter> character;
    Tarnwire::NetworkActionHandler actions{this};
};

}  // namespace Thistlewake
