#pragma once

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

class GroupData;

/// Lets livestock eat the dropped item, the pile or the plant that it sits on.
class AnimalFood : public Tarnwire::SNetworkBehaviour {
public:
    const GroupData* food_group = nullptr;  ///< None: every animal eats it.

    void Describe(engine::Fields& fields) override;

    /// Server: takes one helping, on every peer.
    void EatFood();
    bool CanBeEaten() const;
    engine::Vec3 GetPosition() const { return Position(); }

    static const engine::LiveList<AnimalFood>& GetAll() { return engine::Live<AnimalFood>(); }
    // These two find only what can be eaten. An animal without a group eats anything.
    static AnimalFood* GetNearest(const GroupData* group, engine::Vec3 pos, float range = 999);
    static AnimalFood* GetNearest(engine::Vec3 pos, float range = 999);

private:
    void OnCreate() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void DoEat();

    Tarnwire::NetworkActionHandler actions{this};
};

}  // namespace Thistlewake
