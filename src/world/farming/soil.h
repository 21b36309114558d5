#pragma once

#include <string>

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"
#include "world/objects/game_timer.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace Thistlewake {

class UniqueID;

/// A refresh may get lost, so plants and soil say their state again after this many slow ticks.
inline constexpr int kTicksBetweenFarmRefreshes = 8;

struct SoilSyncState {
    bool water = false;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(water); }
};

/// A patch of tilled ground. It stays wet until the plant on it has used the water up.
class Soil : public Tarnwire::SNetworkBehaviour {
public:
    engine::Ref<engine::MeshRenderer> mesh;
    const engine::Material* watered_mat = nullptr;

    void Describe(engine::Fields& fields) override;

    void Water() { SetWatered(true); }
    void RemoveWater() { SetWatered(false); }
    bool IsWatered() const;
    std::string GetSubUID(const std::string& tag) const;

    static Soil* GetNearest(engine::Vec3 pos, float range = 999);
    static const engine::LiveList<Soil>& GetAll() { return engine::Live<Soil>(); }

private:
    void OnCreate() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnFrame() override;

    void SetWatered(bool wet);
    void ShowWetness();
    void Refresh();
    void DoReceiveRefresh(const SoilSyncState& state);

    Tarnwire::NetworkActionHandler actions{this};
    engine::Ref<UniqueID> unique_id;
    const engine::Material* original_mat = nullptr;
    SlowTick slow_tick;
    int ticks_to_refresh = 0;
    bool watered = false;  ///< What the mesh shows.
};

/// Keeps the plants and the soil around it watered.
class Sprinkler : public engine::Component {
public:
    float range = 1;

    void Describe(engine::Fields& fields) override;

    /// The nearest of those that reach `pos`. A preview reaches nothing.
    static Sprinkler* GetNearestInRange(engine::Vec3 pos);
    static const engine::LiveList<Sprinkler>& GetAll() { return engine::Live<Sprinkler>(); }

private:
    void OnCreate() override { engine::Live<Sprinkler>().Add(*this); }
};

/// It rains, or a sprinkler reaches the place.
bool IsWaterFallingOn(engine::Vec3 pos);

}  // namespace Thistlewake
