#pragma once

#include <deque>
#include <map>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/scene/ref.h"
#include "net/objects/spawn_records.h"

namespace Tarnwire {

class NetworkMessaging;
class SNetworkBehaviour;

/// One scene's tables of replicated objects. On the server it also queues their spawns and
/// despawns, and sends one batch a tick: catch-ups first, then spawns, then despawns.
class NetworkSpawner {
public:
    static constexpr size_t spawn_list_max = 50;

    /// The present scene's; none outside a game scene.
    static NetworkSpawner* Get();

    // The network manager's; false or none without one.
    static bool IsServer();
    static bool IsOnline();
    static NetworkMessaging* Messaging();

    // Server

    void Spawn(SNetworkObject& object);
    void Despawn(SNetworkObject& object, bool destroy);
    /// For an object destroyed while not spawned: the clients may still hold a copy.
    void Discard(SNetworkObject& object);
    /// Queues every spawned object for a client that has just become ready.
    void SpawnClientObjects(uint64_t client_id);
    void TickUpdate();
    /// Sends at once, in the ticks' order, all that is still queued: a peer that hears of a change
    /// of scene leaves this one and takes no more from it.
    void SendPending();

    // Client

    void SpawnClient(const NetSpawnData& record);
    void DespawnClient(uint64_t net_id, bool destroy);

    // Both

    void RegisterSceneObject(SNetworkObject& object);
    SNetworkObject* GetSpawnedObject(uint64_t net_id) const;
    SNetworkObject* GetDespawnedObject(uint64_t net_id) const;
    SNetworkObject* GetSceneObject(uint64_t net_id) const;
    SNetworkObject* FindNetObject(uint64_t net_id) const;
    SNetworkBehaviour* GetSpawnedBehaviour(uint64_t net_id, uint16_t behaviour_id) const;

private:
    using Table = engine::OrderedMap<uint64_t, engine::Ref<SNetworkObject>>;

    void Announce(const std::vector<NetSpawnData>& records) const;
    SNetworkObject* SpawnPrefabClient(const NetSpawnData& record);

    Table spawned_list;
    Table despawned_list;  ///< held for a later spawn
    Table scene_list;
    std::deque<SpawnQueueItem> spawn_list_target;
    std::deque<NetSpawnData> spawn_list;
    std::deque<NetDespawnData> despawn_list;
    /// A client builds the scene from its own copy of the world, which may be out of date.
    std::deque<NetDespawnData> destroyed_scene_objects;
};

}  // namespace Tarnwire
