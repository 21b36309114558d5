/*
 * Changes scenes on the server's word, keeps the templates of replicated objects, and spawns and
 * removes the players' objects. A change puts the peer and its client records back to Connecting;
 * once its own load is done, CheckIfReady can make it Ready again, and TriggerReadyPlayer then
 * sends a client the existing objects and spawns its player. players_list links a client id to its
 * object, while prefab_list finds a template by id.
 */
#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "net/network_game.h"
#include "net/objects/network_prefab_handler.h"
#include "net/objects/s_network_object.h"
#include "net/player_spawn.h"
#include "net/the_network.h"

// Scene changes, the templates of replicated objects, and the players' objects.
namespace Tarnwire {

void TheNetwork::LoadScene(const std::string& scene, bool force_reload) {
    if (!IsServer()) return;
    // While a change is under way, the open scene is not the one that the peers will end up in.
    const bool is_open = !changing_scene && scene == engine::Scene::Current().Name();
    if (!force_reload && is_open) return;
    // What the spawner still owes the peers must reach them ahead of the change: a take or a kill
    // of the last moments would otherwise count on the server alone.
    if (IsReady() && Spawner()) Spawner()->SendPending();
    network->scenes.LoadScene(scene);
}

void TheNetwork::RestartScene() {
    // Forced, since the scene asked for is the open one and LoadScene would otherwise return
    // early.
    LoadScene(std::string(engine::Scene::Current().Name()), true);
}

bool TheNetwork::IsGameScene() const {
    return !changing_scene && NetworkGame::Get();
}

void TheNetwork::OnBeforeChangeScene(uint64_t, const std::string& scene) {
    engine::LogInfo("Change Scene: {}", scene);
    local_state = ClientState::Connecting;
    // Holds CheckIfReady back until OnAfterChangeScene. The player id and the world are kept, so
    // neither has to be sent again for the new scene.
    changing_scene = true;
    for (auto& [client_id, client] : client_list) client.state = ClientState::Connecting;
    onBeforeChangeScene.Raise(scene);
}

void TheNetwork::OnAfterChangeScene(uint64_t client_id, const std::string& scene) {
    // The end of another peer's load says nothing about the local scene and must not clear
    // changing_scene.
    if (client_id != ClientID()) return;
    engine::LogInfo("Completed Load Scene: {}", scene);
    changing_scene = false;
    onAfterChangeScene.Raise(scene);
}

void TheNetwork::RegisterPrefab(const engine::ObjectTemplate* prefab) {
    if (!prefab) return;
    // An id of 0 gets no entry, and try_emplace keeps the first template when two share an id.
    if (const uint64_t id = SNetworkObject::PrefabIdOf(*prefab))
        prefab_list.try_emplace(id, prefab);
    if (prefab->Find<engine::NetworkObject>()) {
        network->prefab_handlers.Add(*prefab, std::make_unique<NetworkPrefabHandler>(*prefab));
    }
}

void TheNetwork::UnRegisterPrefab(const engine::ObjectTemplate* prefab) {
    if (!prefab) return;
    prefab_list.erase(SNetworkObject::PrefabIdOf(*prefab));
    network->prefab_handlers.Remove(*prefab);
}

void TheNetwork::RegisterDefaultPrefabs() {
    RegisterPrefab(data->player_default);
}

const engine::ObjectTemplate* TheNetwork::GetPrefab(uint64_t prefab_id) const {
    const auto entry = prefab_list.find(prefab_id);
    return entry == prefab_list.end() ? nullptr : entry->second;
}

NetworkSpawner* TheNetwork::Spawner() const {
    return NetworkSpawner::Get();
}

SNetworkObject* TheNetwork::GetNetworkObject(uint64_t network_id) const {
    // Gives null outside a game as well as for an unknown id, so callers need a single check.
    return Spawner() ? Spawner()->GetSpawnedObject(network_id) : nullptr;
}

void TheNetwork::TriggerReadyPlayer(uint64_t client_id) {
    if (local_state != ClientState::Ready) return;
    // The objects already in play go to the client ahead of its own player.
    SpawnClientObjects(client_id);
    SpawnPlayer(client_id);
}

void TheNetwork::SpawnClientObjects(uint64_t client_id) {
    // The server's own peer is left out, as the objects already exist there.
    if (!IsServer() || client_id == kServerId) return;
    engine::LogInfo("Spawn All on client:{}", client_id);
    if (Spawner()) Spawner()->SpawnClientObjects(client_id);
}

void TheNetwork::SpawnPlayer(uint64_t client_id) {
    // Ready can be handled more than once for a client, so a player that exists ends the call. An
    // id of 0, the host's, is valid; -1 means that the client has yet to be given one.
    if (!IsServer() || GetPlayerObject(client_id) || GetClientPlayerID(client_id) < 0) return;
    const PlayerSpawnData who{GetClientPlayerID(client_id), GetClientUsername(client_id)};
    const engine::Vec3 position = GetPlayerSpawnPos(client_id);
    const engine::ObjectTemplate* prefab = GetPlayerPrefab(client_id);
    if (!prefab || !prefab->Find<SNetworkObject>()) return;

    engine::LogInfo("Spawn Player: {}", client_id);
    auto& player = engine::Instantiate(*prefab, position).Require<SNetworkObject>();
    // Recorded before Spawn, so that code run by Spawn or by onSpawnPlayer can find the object
    // through GetPlayerObject.
    players_list[client_id] = player;
    player.SetExtraData(who);
    player.Spawn(client_id);
    onSpawnPlayer.Raise(client_id);
}

void TheNetwork::DespawnPlayer(uint64_t client_id) {
    SNetworkObject* player = GetPlayerObject(client_id);
    if (!IsServer() || !player) return;
    // The entry goes first, so that nothing run by Destroy finds the player through the table.
    players_list.erase(client_id);
    player->Destroy();
}

SNetworkObject* TheNetwork::GetPlayerObject(uint64_t client_id) const {
    const auto entry = players_list.find(client_id);
    return entry == players_list.end() ? nullptr : entry->second.Get();
}

engine::Vec3 TheNetwork::GetPlayerSpawnPos(uint64_t client_id) const {
    // The hook's answer wins, then the position of a PlayerSpawn, and a default vector when the
    // scene has none.
    if (const auto chosen = findPlayerSpawnPos.Ask(client_id)) return *chosen;
    const PlayerSpawn* spawn = PlayerSpawn::Get("");
    return spawn ? spawn->Position() : engine::Vec3{};
}

const engine::ObjectTemplate* TheNetwork::GetPlayerPrefab(uint64_t client_id) const {
    // The default stands in only when the hook does not answer. A null answer is kept, and
    // SpawnPlayer then spawns nobody.
    return findPlayerPrefab.Ask(client_id).value_or(data->player_default);
}

}  // namespace Tarnwire
