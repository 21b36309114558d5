#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/multiplayer/buffer.h"
#include "engine/scene/component.h"
#include "net/network_types.h"

namespace Tarnwire {

class SNetworkBehaviour;
class SNetworkOptimizer;

/// Makes a scene object's life known to every peer. Only the server spawns and despawns; a client
/// follows, by finding its own copy of a scene object or making one from the object's template.
class SNetworkObject : public engine::Component {
public:
    // A designer need set none of these: left alone, they follow from where the object came from.
    uint64_t network_id = 0;
    uint64_t prefab_id = 0;
    bool is_scene = false;

    /// Each is raised ahead of the behaviours' own OnReady, OnSpawn and OnDespawn.
    engine::Event<> onReady, onSpawn, onDespawn;

    void Describe(engine::Fields& fields) override;

    /// Server: makes the object known to the clients. Does nothing once it is being destroyed.
    void Spawn(uint64_t owner_id = kServerId);
    /// Server: takes it from the clients. Unless destroyed, it may be spawned again.
    void Despawn(bool destroy = false);
    /// A client only hides a spawned object, and waits for the server to say the same.
    void Destroy();
    void Destroy(float delay);
    /// Client: shows the object again, when the server did not say the same.
    void UndoDestroy();

    /// For an object that every peer has just made alike, with the same id (as a seeded generator
    /// does): from now on it counts as placed in the scene, and only its state travels.
    void MarkAsSceneObject() { is_scene = true; }
    void GenerateID();

    /// What travels with the object's spawn; set it before Spawn.
    void SetExtraData(std::vector<uint8_t> bytes) { extra = std::move(bytes); }
    void SetExtraData(std::string_view text) { extra.assign(text.begin(), text.end()); }
    template <engine::WireRecord T>
    void SetExtraData(const T& record) {
        engine::BufferWriter writer(kInitialMsgSize, kMsgSize);
        engine::WriteRecord(writer, record);
        extra.assign(writer.Data().begin(), writer.Data().end());
    }
    const std::vector<uint8_t>& GetExtraData() const { return extra; }
    std::string GetExtraString() const { return {extra.begin(), extra.end()}; }
    /// None when there is no extra data.
    template <engine::WireRecord T>
    std::optional<T> GetExtraData() const {
        if (extra.empty()) return std::nullopt;
        engine::BufferReader reader(extra);
        return engine::ReadRecord<T>(reader);
    }

    uint64_t NetworkId() const { return network_id; }
    uint64_t PrefabId() const { return prefab_id; }
    uint64_t OwnerId() const { return owner; }
    bool IsSpawned() const { return is_spawned; }
    bool IsReady() const { return is_ready; }
    bool IsSceneObject() const { return is_scene; }
    bool IsDestroying() const { return is_destroying; }
    bool IsServer() const;
    bool IsClient() const;
    bool IsOwner() const;
    /// Switched on, and not culled by distance.
    bool IsActive() const;

    SNetworkBehaviour* GetBehaviour(uint16_t behaviour_id) const;
    const std::vector<engine::Ref<SNetworkBehaviour>>& Behaviours() const { return behaviours; }

    /// The optimizer's range, or a very long one.
    float GetActiveRange() const;
    /// The distance to the nearest player, at most `range_max`.
    float GetPlayerRange(float range_max) const;
    /// From 0 with a player on the spot to 1 with none in the active range.
    float GetRangePercent() const;

    static const engine::LiveList<SNetworkObject>& GetAll();
    /// The `prefab_id` of a template's copies; 0 when those are not spawned by template.
    static uint64_t PrefabIdOf(const engine::ObjectTemplate& prefab);

    // For the networking layer itself

    void SpawnLocal(uint64_t owner_id, std::vector<uint8_t> extra_data);
    void DespawnLocal(bool destroy);
    /// Client: passes the server's culling on to the optimizer.
    void SetActive(bool active);
    void RegisterScene();
    void TriggerReady();
    void Announce();

private:
    friend class SNetworkBehaviour;

    void OnAttach() override;
    void OnBegin() override;
    void AddBehaviour(SNetworkBehaviour& behaviour);
    void SpawnOrDestroy();
    void Notify(const engine::Event<>& event, void (SNetworkBehaviour::*call)());
    bool IsGone() const { return is_destroying || Object().IsDestroying(); }

    uint64_t owner = kServerId;
    bool is_ready = false;
    bool is_spawned = false;
    bool is_destroying = false;
    bool registered = false;
    uint16_t next_behaviour_id = 0;
    std::vector<uint8_t> extra;
    engine::Ref<SNetworkOptimizer> optimizer;
    std::vector<engine::Ref<SNetworkBehaviour>> behaviours;
};

}  // namespace Tarnwire
