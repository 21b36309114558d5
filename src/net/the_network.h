#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/multiplayer/network_manager.h"
#include "engine/scene/component.h"
#include "net/client_records.h"
#include "net/network_data.h"
#include "net/network_messaging.h"

namespace services {
class RelayTransport;
}

namespace Tarnwire {

class NetworkSpawner;
class SNetworkObject;
struct LobbyGame;

using ReadyCheckEvent = engine::Hook<bool()>;
using Vector3Event = engine::Hook<engine::Vec3(uint64_t client_id)>;
using PrefabEvent = engine::Hook<const engine::ObjectTemplate*(uint64_t client_id)>;
using IntEvent = engine::Hook<int(uint64_t client_id)>;
/// None admits.
using ApprovalEvent = engine::Hook<Refusal(uint64_t client_id, const std::string& username)>;
using FindSceneEvent = engine::Hook<std::string()>;

/// The game's one network manager. It starts and stops network games, admits clients, brings every
/// peer to Ready with the world, the scene and a player, and survives scene changes. It knows
/// nothing of the game, whose rules come in through the hooks.
class TheNetwork : public engine::Component {
public:
    static constexpr size_t MsgSize = kMsgSize;
    static constexpr std::string_view ListenAll = "0.0.0.0";

    const NetworkData* data = nullptr;
    /// Off, the device can only host for itself, and no message is sent or listened to.
    bool online = true;

    engine::Event<> onTick, onReady, onConnect, onDisconnect;
    engine::Event<const std::string&> onBeforeChangeScene, onAfterChangeScene;
    engine::Event<engine::BufferWriter&> onSendWorld;
    engine::Event<engine::BufferReader&> onReceiveWorld;
    engine::Event<uint64_t, engine::BufferReader&> onUpdateWorld, onSaveWorldLocal;
    engine::Event<uint64_t, const std::string&> onSaveRequest;
    /// Raised on the server, with the client's id.
    engine::Event<uint64_t> onClientJoin, onClientQuit, onClientState, onSpawnPlayer;

    ReadyCheckEvent checkReady;
    /// A client loads the server's scene once it holds the world, and this does not say no.
    ReadyCheckEvent checkSceneGate;
    ApprovalEvent checkApproval;
    IntEvent findPlayerID;
    Vector3Event findPlayerSpawnPos;
    PrefabEvent findPlayerPrefab;
    /// The scene of a world that a dedicated server has just received; empty to stay.
    FindSceneEvent findScene;

    /// None when no scene has brought one yet.
    static TheNetwork* Get() { return engine::Instance<TheNetwork>(); }
    void Describe(engine::Fields& fields) override;

    // Starting and stopping. A start does nothing unless the state is Offline; one that fails
    // logs why and leaves it Offline.

    void HostGame(const std::string& user, uint16_t port);
    void JoinGame(const std::string& user, const std::string& server, uint16_t port);
    void CreateGameServer(uint16_t port);
    void HostRelayGame(const std::string& uuid, const std::string& user,
                       const engine::RelayRoom* room);
    void JoinRelayGame(const std::string& uuid, const std::string& user,
                       const engine::RelayRoom* room);
    void JoinRelayGameAsHost(const std::string& uuid, const std::string& user,
                             const engine::RelayRoom* room);
    void Disconnect();

    void SetConnectionData(ConnectionData next) { connection = std::move(next); }
    void SetConnectionData(const std::string& character, bool send_world);
    void SetLobbyGame(std::shared_ptr<LobbyGame> game) { current_game = std::move(game); }
    void SetWorldReceived(bool received) { world_received = received; }

    // The templates from which clients make the objects that the server spawns

    void RegisterPrefab(const engine::ObjectTemplate* prefab);
    void UnRegisterPrefab(const engine::ObjectTemplate* prefab);
    void RegisterDefaultPrefabs();
    const engine::ObjectTemplate* GetPrefab(uint64_t prefab_id) const;

    // The server's table of clients; a host is in its own

    const ClientData* GetClient(uint64_t client_id) const;
    /// The client whose name looks like `user` (`engine::LookAlikeKey`).
    const ClientData* GetClient(const std::string& user) const;
    bool HasClient(uint64_t client_id) const { return client_list.contains(client_id); }
    ClientState GetClientState(uint64_t client_id) const;
    int GetClientPlayerID(uint64_t client_id) const;
    std::string GetClientUsername(uint64_t client_id) const;
    const std::map<uint64_t, ClientData>& GetClientsData() const { return client_list; }
    const std::vector<uint64_t>& GetClientsIds() const { return network->ConnectedClientIds(); }
    int CountClients() const { return static_cast<int>(GetClientsIds().size()); }
    void SetClientState(uint64_t client_id, ClientState state);
    int GetNextPlayerID(uint64_t client_id) const;

    // The world. The first three act only on a client; a callback runs once, on the answer.

    void RequestWorld(std::function<void()> callback);
    void RequestLocalSave(std::function<void()> callback);
    void SaveWorld(const std::string& file);
    void SendWorld(uint64_t client_id);

    // Scenes and players, on the server

    void LoadScene(const std::string& scene, bool force_reload = false);
    void RestartScene();
    void SpawnClientObjects(uint64_t client_id);
    void SpawnPlayer(uint64_t client_id);
    void DespawnPlayer(uint64_t client_id);
    SNetworkObject* GetPlayerObject(uint64_t client_id) const;
    engine::Vec3 GetPlayerSpawnPos(uint64_t client_id) const;
    const engine::ObjectTemplate* GetPlayerPrefab(uint64_t client_id) const;

    // State

    bool IsServer() const { return network->IsServer(); }
    bool IsClient() const { return network->IsClient(); }
    bool IsHost() const { return network->IsHost(); }
    bool IsActive() const { return network->IsActive(); }
    bool IsConnected() const { return IsServer() || network->IsConnectedClient(); }
    bool IsConnecting() const { return IsActive() && !IsConnected(); }
    bool IsReady() const { return local_state == ClientState::Ready && IsConnected(); }
    bool IsChangingScene() const { return changing_scene; }
    bool IsGameScene() const;
    bool HasWorld() const { return world_received; }
    bool HasAuthority(const engine::NetworkObject& object) const;
    ClientState State() const { return local_state; }
    ServerType GetServerType() const { return server_type; }
    /// 0 on a host; -1 on a client until the server has sent one.
    int PlayerID() const { return player_id; }
    const std::string& Username() const { return username; }
    /// On a client whose game has ended or not begun: why the server turned it away, None when
    /// it did not say.
    Refusal TurnedAwayFor() const { return static_cast<Refusal>(network->TurnedAwayFor()); }
    uint64_t ClientID() const { return network->LocalClientId(); }
    static constexpr uint64_t ServerID() { return kServerId; }
    engine::NetworkTime LocalTime() const { return network->LocalTime(); }
    engine::NetworkTime ServerTime() const { return network->ServerTime(); }
    const std::string& Address() const { return transport->address; }
    void SetAddress(std::string address) { transport->address = std::move(address); }
    /// After a start on port 0, the free port that was taken.
    uint16_t Port() const { return transport->port; }
    void SetPort(uint16_t port) { transport->port = port; }
    /// The code of the relay room that this peer hosts, or empty.
    const std::string& RoomCode() const { return room_code; }
    void SetRoomCode(std::string code) { room_code = std::move(code); }
    const std::shared_ptr<LobbyGame>& GetLobbyGame() const { return current_game; }

    engine::NetworkManager& GetNetworkManager() const { return *network; }
    engine::DirectTransport& GetTransport() const { return *transport; }
    /// Made on first use: a services::RelayTransport, unless engine::TransportMakers says
    /// otherwise.
    engine::RelayTransport* GetRelayTransport();
    /// The same, for what only the services' relay offers; none on a device with another one.
    services::RelayTransport* ServicesRelay();
    NetworkMessaging& Messaging() { return *messaging; }
    /// None outside a game scene.
    NetworkSpawner* Spawner() const;
    SNetworkObject* GetNetworkObject(uint64_t network_id) const;

private:
    // the_network.cpp
    void OnAttach() override;
    void OnFrame() override { CheckIfReady(); }
    void OnEnd() override;
    void Init();
    void PrepareStart(ServerType type, const std::string& user);
    engine::RelayTransport* PrepareRelay(const std::string& uuid, const std::string& user,
                                         const engine::RelayRoom& room);
    engine::RelayTransport* PrepareRelayJoin(const std::string& uuid, const std::string& user,
                                             const engine::RelayRoom* room);
    bool StartAsHost(engine::Transport& through);
    void StartAsClient(engine::Transport& through);
    bool AfterStart(bool started);
    void AfterConnected();
    void AfterDisconnected();
    void ResetValues();

    // the_network_clients.cpp
    uint32_t ApprovalCheck(uint64_t client_id, std::span<const uint8_t> payload);
    Refusal ApproveClient(uint64_t client_id, const ConnectionData& request);
    ClientData& CreateClient(uint64_t client_id, int id_of_player, const std::string& user);
    void OnHostConnect(uint64_t client_id);
    void OnClientConnect(uint64_t client_id);
    void OnClientDisconnect(uint64_t client_id);
    void TriggerJoinPlayer(uint64_t client_id);
    void TriggerJoinPlayers();
    void CheckIfReady();
    void SetState(ClientState state);
    void ReceiveState(uint64_t client_id, ClientState state);
    void TriggerReady();
    void TriggerReadyObjects();
    void TriggerReadyPlayers();

    // the_network_messages.cpp
    void ListenToPeers();
    void OnReceivePlayerID(uint64_t sender, engine::BufferReader& reader);
    void OnReceiveState(uint64_t sender, engine::BufferReader& reader);
    void OnReceiveRequest(uint64_t sender, engine::BufferReader& reader);
    void OnReceiveWorld(uint64_t sender, engine::BufferReader& reader);
    void OnUpdateWorld(uint64_t sender, engine::BufferReader& reader);
    void OnReceiveSave(uint64_t sender, engine::BufferReader& reader);
    void OnSaveWorldLocal(uint64_t sender, engine::BufferReader& reader);

    // the_network_scenes.cpp
    void OnBeforeChangeScene(uint64_t client_id, const std::string& scene);
    void OnAfterChangeScene(uint64_t client_id, const std::string& scene);
    void TriggerReadyPlayer(uint64_t client_id);

    engine::NetworkManager* network = nullptr;
    std::unique_ptr<engine::DirectTransport> transport;
    std::unique_ptr<engine::RelayTransport> relayTransport;
    std::optional<NetworkMessaging> messaging;
    ConnectionData connection;
    std::function<void()> refresh_callback;
    std::function<void()> local_save_callback;
    std::map<uint64_t, ClientData> client_list;
    std::map<uint64_t, const engine::ObjectTemplate*> prefab_list;
    std::map<uint64_t, engine::Ref<SNetworkObject>> players_list;
    int player_id = -1;
    std::string username;
    std::string room_code;
    bool changing_scene = false;
    /// Server: the admitted client that is about to upload the world. Nobody joins meanwhile.
    std::optional<uint64_t> world_waiting;
    bool world_received = false;
    ClientState local_state = ClientState::Offline;
    ServerType server_type = ServerType::None;
    std::shared_ptr<LobbyGame> current_game;
};

}  // namespace Tarnwire
