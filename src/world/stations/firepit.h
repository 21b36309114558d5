#pragma once

#include <string>

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

class GroupData;
class HeatSource;
class Selectable;
class UniqueID;
template <class T>
struct RefreshCustom;

/// A fire that burns its fuel in game time. Every peer burns its own; the server's word holds.
class Firepit : public Tarnwire::SNetworkBehaviour {
public:
    /// The object belongs to it while it burns, which is what lets food be cooked on it.
    const GroupData* fire_group = nullptr;
    engine::Ref<engine::SceneObject> fire_fx;
    engine::Ref<engine::SceneObject> fuel_model;
    float start_fuel = 10;
    float max_fuel = 50;  ///< A guide for designers: nothing caps the fuel.
    float fuel_per_hour = 1;
    float wood_add_fuel = 2;
    float sync_refresh_rate = 0.2f;

    void Describe(engine::Fields& fields) override;

    void AddFuel(float value);
    bool IsOn() const { return fuel > 0; }
    float GetFuel() const { return fuel; }
    std::string GetFireUID() const;

    static Firepit* GetNearest(engine::Vec3 pos, float range = 999) {
        return GetAll().Nearest(pos, range);
    }
    static const engine::LiveList<Firepit>& GetAll() { return engine::Live<Firepit>(); }

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnFrame() override;

    void SetFuel(float value);
    void ShowFire();
    /// Saves the fuel, and on the server sends it to the clients.
    void Refresh();
    void OnRefresh(const RefreshCustom<float>& refresh);

    Tarnwire::NetworkActionHandler actions{this};
    engine::Ref<Selectable> select;
    engine::Ref<UniqueID> unique_id;
    engine::Ref<HeatSource> heat_source;
    float fuel = 0;
    float refresh_timer = 0;
};

}  // namespace Thistlewake
