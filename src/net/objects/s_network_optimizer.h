#pragma once

#include "engine/scene/component.h"
#include "net/objects/culling_grid.h"
#include "net/objects/s_network_object.h"

namespace Tarnwire {

/// Despawns the replicated object beside it while no player is within range, and stops the game's
/// components on it. NetworkGame decides on the server; a client follows the spawns and despawns.
class SNetworkOptimizer : public engine::Component {
public:
    float active_range = 50;
    /// Only despawn: the components go on running.
    bool always_run_scripts = false;
    /// Switch the whole scene object off, with its models and colliders.
    bool turn_off_gameobject = false;

    void Describe(engine::Fields& fields) override;

    void SetActive(bool visible) {
        if (visible != is_active) Switch(visible);
    }
    bool IsActive() const { return is_active; }
    engine::Vec3 GetPos() const { return Position(); }
    SNetworkObject* NetObject() const { return nobj; }

    static const engine::LiveList<SNetworkOptimizer>& GetAll();
    /// Where they all are. `active_range` counts as it was when the object was last filed.
    static CullingGrid& Grid();

private:
    friend class CullingGrid;

    void OnAttach() override;
    void OnBegin() override;
    void OnEnd() override;
    void OnTransformChanged() override;
    void Switch(bool visible);
    void EnableScripts(bool on);

    bool is_active = true;
    engine::Ref<SNetworkObject> nobj;
    CullingPlace culling;
};

/// Marks an object that keeps the world around it switched on.
class SNetworkPlayer : public engine::Component {
public:
    engine::Vec3 GetPos() const { return Position(); }
    SNetworkObject* NetObject() const { return Find<SNetworkObject>(); }

    static const engine::LiveList<SNetworkPlayer>& GetAll();
    /// The nearest one strictly within `range`.
    static SNetworkPlayer* GetNearest(engine::Vec3 pos, float range);

private:
    void OnAttach() override;
};

}  // namespace Tarnwire
