/*
 * Keeps the tables that map network ids to objects and carries changes in them from the server to
 * the clients. On the server, Spawn and Despawn update the tables at once and queue a record,
 * while TickUpdate later sends a batch and lets the objects in it announce themselves. On a
 * client, SpawnClient and DespawnClient apply such records: they find or make the local copy, move
 * it between the tables and pass the change on to the object. A despawned object that was not
 * destroyed stays in a table of its own, so that a later spawn finds the same one.
 */
#include "net/objects/network_spawner.h"

#include <algorithm>
#include <utility>

#include "engine/scene/scene.h"
#include "net/message_names.h"
#include "net/network_game.h"
#include "net/objects/s_network_object.h"
#include "net/the_network.h"

namespace Tarnwire {
namespace {

/// The most records that are sure to fit one packet.
constexpr size_t kSmallBatch = 5;

bool IsOnlineServer() {
    return NetworkSpawner::IsServer() && NetworkSpawner::IsOnline();
}

// Moves at most spawn_list_max records off the front, keeping their order: a queue of 120 yields
// batches of 50, 50 and 20.
template <class Record>
std::vector<Record> TakeBatch(std::deque<Record>& queue) {
    const auto end = queue.begin() + std::min(queue.size(), NetworkSpawner::spawn_list_max);
    std::vector<Record> batch(std::make_move_iterator(queue.begin()), std::make_move_iterator(end));
    queue.erase(queue.begin(), end);
    return batch;
}

template <class List>
void SendToAll(std::string_view name, const List& list) {
    const DeliveryMode mode = list.data.size() <= kSmallBatch
                                  ? DeliveryMode::ReliableSequenced
                                  : DeliveryMode::ReliableFragmentedSequenced;
    NetworkSpawner::Messaging()->SendObjectAll(name, list, mode);
}

void SpawnListTarget(SpawnQueueItem item) {
    NetworkSpawner::Messaging()->SendObject(kSpawnMsg, item.client_id,
                                            NetSpawnList{std::move(item.list)},
                                            DeliveryMode::ReliableFragmentedSequenced);
}

void SpawnList(std::vector<NetSpawnData> records) {
    SendToAll(kSpawnMsg, NetSpawnList{std::move(records)});
}

void DespawnList(std::vector<NetDespawnData> records) {
    SendToAll(kDespawnMsg, NetDespawnList{std::move(records)});
}

}  // namespace

// Filled when the spawn is queued, so position, rotation and owner are those of that moment, not
// of the sending.
NetSpawnData::NetSpawnData(const SNetworkObject& object)
    : network_id(object.NetworkId()),
      prefab_id(object.PrefabId()),
      owner(object.OwnerId()),
      pos(object.Position()),
      rot(object.Rotation()),
      extra(object.GetExtraData()) {}

NetworkSpawner* NetworkSpawner::Get() {
    NetworkGame* game = NetworkGame::Get();
    return game ? &game->Spawner() : nullptr;
}

bool NetworkSpawner::IsServer() {
    return NetworkGame::IsServer();
}

bool NetworkSpawner::IsOnline() {
    return NetworkGame::IsOnline();
}

NetworkMessaging* NetworkSpawner::Messaging() {
    return NetworkGame::Messaging();
}

void NetworkSpawner::Spawn(SNetworkObject& object) {
    const uint64_t id = object.NetworkId();
    if (id == 0) return;
    // The tables are kept up offline too; just the queue below depends on being an online server.
    spawned_list[id] = object;
    if (despawned_list.Remove(id)) {
        // Despawns leave after spawns, so one still waiting would undo this spawn on the clients.
        std::erase_if(despawn_list, [&](const auto& record) { return record.network_id == id; });
    }
    if (IsOnlineServer()) spawn_list.emplace_back(object);
}

void NetworkSpawner::Despawn(SNetworkObject& object, bool destroy) {
    const uint64_t id = object.NetworkId();
    spawned_list.Remove(id);
    if (!destroy) despawned_list[id] = object;
    if (!IsOnlineServer()) return;
    // Queued even if the object's spawn has not left yet: TickUpdate empties the spawn queue
    // first, so clients get both in the right order.
    despawn_list.push_back({id, destroy});
    // Never drained, since every client that joins later has to be told of these as well.
    if (destroy && object.IsSceneObject()) destroyed_scene_objects.push_back({id, true});
}

void NetworkSpawner::Discard(SNetworkObject& object) {
    // An object made at run time that was never spawned meets neither condition, so no despawn is
    // queued for it. Remove comes first so that a held scene object also leaves that table.
    if (despawned_list.Remove(object.NetworkId()) || object.IsSceneObject()) Despawn(object, true);
}

void NetworkSpawner::SpawnClientObjects(uint64_t client_id) {
    if (!IsOnlineServer() || client_id == kServerId) return;
    // A client that asks again gets a fresh catch-up in place of the old one, not on top of it.
    std::erase_if(spawn_list_target, [&](const auto& item) { return item.client_id == client_id; });
    // The whole world is cut into batches for this one client: 120 objects become three items,
    // which take three ticks to send.
    std::deque<NetSpawnData> records;
    for (const auto& [id, object] : spawned_list) {
        // An entry whose object has since gone reads as null and is skipped.
        if (object) records.emplace_back(*object);
    }
    while (!records.empty()) spawn_list_target.push_back({client_id, TakeBatch(records)});
    // Works on a copy, because TakeBatch empties its queue and the next client needs the full
    // list. These go out now, ahead of the spawns just queued.
    for (std::deque<NetDespawnData> gone = destroyed_scene_objects; !gone.empty();) {
        NetworkMessaging::Get()->SendObject(kDespawnMsg, client_id, NetDespawnList{TakeBatch(gone)},
                                            DeliveryMode::ReliableFragmentedSequenced);
    }
}

void NetworkSpawner::TickUpdate() {
    if (!IsOnlineServer()) return;
    // One queue is served per call, and a later one waits until those before it are empty. With 60
    // spawns and one despawn queued, the calls send 50 spawns, then 10, then the despawn.
    if (!spawn_list_target.empty()) {
        SpawnQueueItem item = std::move(spawn_list_target.front());
        spawn_list_target.pop_front();
        // Passes a copy, as the list is still needed for Announce. Announcing must follow the
        // send, or messages from OnAnnounce would leave ahead of the spawn they rely on.
        SpawnListTarget(item);
        Announce(item.list);
    } else if (!spawn_list.empty()) {
        const std::vector<NetSpawnData> batch = TakeBatch(spawn_list);
        SpawnList(batch);
        Announce(batch);
    } else if (!despawn_list.empty()) {
        DespawnList(TakeBatch(despawn_list));
    }
}

void NetworkSpawner::SendPending() {
    // Needed for the loop to end: TickUpdate removes nothing unless this is an online server.
    if (!IsOnlineServer()) return;
    while (!spawn_list_target.empty() || !spawn_list.empty() || !despawn_list.empty()) TickUpdate();
}

void NetworkSpawner::Announce(const std::vector<NetSpawnData>& records) const {
    for (const NetSpawnData& record : records) {
        // Looked up again by id, because an object may have been despawned while its record
        // waited; such a one is passed over.
        if (SNetworkObject* object = GetSpawnedObject(record.network_id)) object->Announce();
    }
}

void NetworkSpawner::SpawnClient(const NetSpawnData& record) {
    if (record.network_id == 0) return;
    // A copy that is already here, be it spawned, held or placed in the scene, is used before a
    // new one is made from the template.
    SNetworkObject* object = FindNetObject(record.network_id);
    if (!object) object = SpawnPrefabClient(record);
    if (!object) return;
    // The tables are set before SpawnLocal so that OnSpawn listeners can already resolve this id.
    // For an object that is spawned already, SpawnLocal returns without a change.
    spawned_list[record.network_id] = object;
    despawned_list.Remove(record.network_id);
    object->SpawnLocal(record.owner, record.extra);
}

SNetworkObject* NetworkSpawner::SpawnPrefabClient(const NetSpawnData& record) {
    const TheNetwork& network = *TheNetwork::Get();
    const engine::Vec3 position = record.pos;
    const engine::Quat rotation = record.rot;
    if (network.IsServer() || record.prefab_id == 0) return nullptr;
    // A position or rotation with a NaN or an infinity is refused before it reaches the scene.
    if (!position.IsFinite() || !rotation.IsFinite()) return nullptr;
    const engine::ObjectTemplate* prefab = network.GetPrefab(record.prefab_id);
    if (!prefab) {
        engine::LogInfo("Could not find Spawn Object :{} {}", record.network_id, record.prefab_id);
        return nullptr;
    }
    auto& object =
        engine::Instantiate(*prefab, position, rotation.Normalized()).Require<SNetworkObject>();
    // The server's id replaces whatever id the copy got when it was made; otherwise later messages
    // would not find it.
    object.network_id = record.network_id;
    return &object;
}

void NetworkSpawner::DespawnClient(uint64_t net_id, bool destroy) {
    // Must come before the removals below. A destroy may concern a copy that is held or was never
    // spawned here, so it searches all tables; a plain despawn concerns spawned objects alone.
    SNetworkObject* object = destroy ? FindNetObject(net_id) : GetSpawnedObject(net_id);
    spawned_list.Remove(net_id);
    if (destroy) despawned_list.Remove(net_id);
    if (!object) return;
    object->DespawnLocal(destroy);
    // Held so that the next SpawnClient for this id shows this copy again instead of making a
    // second one.
    if (!destroy) despawned_list[net_id] = object;
}

void NetworkSpawner::RegisterSceneObject(SNetworkObject& object) {
    if (object.NetworkId() != 0) scene_list[object.NetworkId()] = object;
}

SNetworkObject* NetworkSpawner::GetSpawnedObject(uint64_t net_id) const {
    return spawned_list.Get(net_id);
}

SNetworkObject* NetworkSpawner::GetDespawnedObject(uint64_t net_id) const {
    return despawned_list.Get(net_id);
}

SNetworkObject* NetworkSpawner::GetSceneObject(uint64_t net_id) const {
    return scene_list.Get(net_id);
}

SNetworkObject* NetworkSpawner::FindNetObject(uint64_t net_id) const {
    for (const Table* table : {&spawned_list, &despawned_list, &scene_list}) {
        if (SNetworkObject* object = table->Get(net_id)) return object;
    }
    return nullptr;
}

SNetworkBehaviour* NetworkSpawner::GetSpawnedBehaviour(uint64_t net_id,
                                                       uint16_t behaviour_id) const {
    const SNetworkObject* object = GetSpawnedObject(net_id);
    return object ? object->GetBehaviour(behaviour_id) : nullptr;
}

}  // namespace Tarnwire
