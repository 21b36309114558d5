/*
 * Sets up the one network object that outlives scene changes and takes it in and out of games. The
 * starting methods go ahead only while local_state is Offline. They run PrepareStart, point a
 * transport at an address or a relay room, and hand the outcome to AfterStart, which moves on to
 * Connecting or resets to Offline. Disconnect ends in AfterDisconnected, which clears what
 * belonged to the game before it raises onDisconnect.
 */
#include "net/the_network.h"

#include "engine/multiplayer/udp_transport.h"
#include "net/network_addresses.h"
#include "net/record_encoding.h"
#include "services/relay/relay_transport.h"

// Creating the manager, and starting and stopping a game.
namespace Tarnwire {
namespace {

/// The address of a host name or address text; empty, with the reason logged, when it has none.
std::string FindAddress(const std::string& server) {
    // Both failures, an empty answer and a ResolveError, come back as an empty string, so JoinGame
    // has one case to test.
    try {
        const std::string address = NetworkTool::HostToIP(server);
        if (address.empty()) engine::LogError("Cannot join {}: the name has no address", server);
        return address;
    } catch (const engine::ResolveError& error) {
        engine::LogError("Cannot join {}: {}", server, error.what());
        return "";
    }
}

}  // namespace

REGISTER_TYPE(TheNetwork);

void TheNetwork::Describe(engine::Fields& fields) {
    fields("data", data);
    fields("online", online);
}

// Ahead of every OnCreate of the scene, so that those can count on Get().
void TheNetwork::OnAttach() {
    // A later scene may bring its own copy. It goes before Init, which would otherwise put it in
    // the place of the first one.
    if (Get()) return Object().DestroyNow();
    Init();
    RegisterDefaultPrefabs();
    Object().KeepAcrossScenes();
}

void TheNetwork::OnEnd() {
    // A duplicate destroyed in OnAttach never reached Init, where network is set, so there is
    // nothing for it to shut down.
    if (network) network->Shutdown();
}

void TheNetwork::Init() {
    engine::Instance<TheNetwork>() = this;
    // A configuration assigned through the fields wins over the shared default.
    if (!data) data = &engine::Local<NetworkData>();
    network = &engine::NetworkManager::Get();
    messaging.emplace(*network, online);

    // An installed maker takes the place of the UDP transport. It is consulted once, here, so it
    // must be installed before this object attaches.
    const auto& make_transport = engine::Local<engine::TransportMakers>().direct;
    transport = make_transport ? make_transport() : std::make_unique<engine::UdpTransport>();
    transport->listen_address = transport->address = ListenAll;

    network->checkApproval.Subscribe(*this, &TheNetwork::ApprovalCheck);
    network->onClientConnected.Subscribe(*this, &TheNetwork::OnClientConnect);
    network->onClientDisconnected.Subscribe(*this, &TheNetwork::OnClientDisconnect);
    network->onTick.Subscribe(*this, [this] { onTick.Raise(); });
    network->scenes.onLoadStarted.Subscribe(*this, &TheNetwork::OnBeforeChangeScene);
    network->scenes.onLoadCompleted.Subscribe(*this, &TheNetwork::OnAfterChangeScene);
    // The gate opens only once the world has been received. After that checkSceneGate may still
    // hold it shut, and no answer counts as yes.
    network->scenes.gate.Subscribe(
        *this, [this] { return world_received && checkSceneGate.Ask().value_or(true); });
}

engine::RelayTransport* TheNetwork::GetRelayTransport() {
    const auto& make_relay = engine::Local<engine::TransportMakers>().relay;
    // Made at first use and then kept, so a maker installed after that has no effect.
    if (!relayTransport) {
        relayTransport = make_relay ? make_relay() : std::make_unique<services::RelayTransport>();
    }
    return relayTransport.get();
}

services::RelayTransport* TheNetwork::ServicesRelay() {
    // Null when the installed maker supplied another kind of relay transport.
    return dynamic_cast<services::RelayTransport*>(GetRelayTransport());
}

void TheNetwork::SetConnectionData(const std::string& character, bool send_world) {
    connection.character = character;
    connection.sending_world = send_world;
}

void TheNetwork::HostGame(const std::string& user, uint16_t port) {
    // Unlike JoinGame and CreateGameServer, this does not ask for online, so a game can be hosted
    // without it.
    if (local_state != ClientState::Offline) return;
    engine::LogInfo("Host Game");
    PrepareStart(ServerType::PeerToPeer, user);
    transport->address = ListenAll;
    transport->port = port;
    if (StartAsHost(*transport)) onConnect.Raise();
}

void TheNetwork::JoinGame(const std::string& user, const std::string& server, uint16_t port) {
    if (!online || local_state != ClientState::Offline) return;
    engine::LogInfo("Join Game: {}", server);
    PrepareStart(ServerType::None, user);
    const std::string address = FindAddress(server);
    // Nothing has been started yet and PrepareStart has left the state Offline, so another attempt
    // can follow.
    if (address.empty()) return;
    transport->address = address;
    transport->port = port;
    StartAsClient(*transport);
}

void TheNetwork::CreateGameServer(uint16_t port) {
    if (!online || local_state != ClientState::Offline) return;
    engine::LogInfo("Create Game Server");
    PrepareStart(ServerType::DedicatedServer, username);
    // Must come after PrepareStart, which fills this in. Only the connection's copy is emptied;
    // username keeps the name for later games.
    connection.username.clear();
    transport->address = ListenAll;
    transport->port = port;
    if (AfterStart(network->StartServer(*transport))) onConnect.Raise();
}

void TheNetwork::HostRelayGame(const std::string& uuid, const std::string& user,
                               const engine::RelayRoom* room) {
    if (!room || local_state != ClientState::Offline) return;
    engine::LogInfo("Host Relay Game");
    engine::RelayTransport* relay = PrepareRelay(uuid, user, *room);
    // Kept only for a game that did start; AfterDisconnected clears it again.
    if (StartAsHost(*relay)) room_code = room->room_code;
}

void TheNetwork::JoinRelayGame(const std::string& uuid, const std::string& user,
                               const engine::RelayRoom* room) {
    engine::LogInfo("[{}][JoinGame]: JoinRelayGame", user);
    if (engine::RelayTransport* relay = PrepareRelayJoin(uuid, user, room)) StartAsClient(*relay);
}

void TheNetwork::JoinRelayGameAsHost(const std::string& uuid, const std::string& user,
                                     const engine::RelayRoom* room) {
    engine::LogInfo("[{}][JoinGame]: JoinRelayGameAsHost", user);
    engine::RelayTransport* relay = PrepareRelayJoin(uuid, user, room);
    // A non-null relay also proves that room is not null, because PrepareRelayJoin tests it.
    if (relay && StartAsHost(*relay)) room_code = room->room_code;
}

void TheNetwork::Disconnect() {
    if (!IsActive()) return;
    engine::LogInfo("Disconnect");
    network->Shutdown();
    // Harmless if the shutdown has already led there, since AfterDisconnected returns when the
    // state is Offline. onDisconnect is thus raised once for a game.
    AfterDisconnected();
}

void TheNetwork::PrepareStart(ServerType type, const std::string& user) {
    // Comes first, because it sets server_type back to None and would undo the next line.
    ResetValues();
    server_type = type;
    connection.username = username = user;
}

engine::RelayTransport* TheNetwork::PrepareRelay(const std::string& uuid, const std::string& user,
                                                 const engine::RelayRoom& room) {
    engine::RelayTransport* relay = GetRelayTransport();
    PrepareStart(ServerType::RelayServer, user);
    relay->SetPlayerData(uuid, user);
    relay->SetRoomData(room);
    return relay;
}

engine::RelayTransport* TheNetwork::PrepareRelayJoin(const std::string& uuid,
                                                     const std::string& user,
                                                     const engine::RelayRoom* room) {
    // Null stands for every refusal: not online, no room, a room whose code is not 0, or a game
    // already under way.
    if (!online || !room || room->code != 0 || local_state != ClientState::Offline) return nullptr;
    engine::LogInfo("Join Relay Game: {}", room->join_code);
    return PrepareRelay(uuid, user, *room);
}

bool TheNetwork::StartAsHost(engine::Transport& through) {
    // The connection record is encoded at this moment, so the name, the character and the world
    // flag must be set before the start; later changes do not reach this record.
    if (!AfterStart(network->StartHost(through, NetworkTool::Serialize(connection)))) return false;
    OnHostConnect(ClientID());
    return true;
}

void TheNetwork::StartAsClient(engine::Transport& through) {
    AfterStart(network->StartClient(through, NetworkTool::Serialize(connection)));
}

bool TheNetwork::AfterStart(bool started) {
    // A failed start has to return to Offline, or the next attempt would be refused.
    started ? AfterConnected() : ResetValues();
    return started;
}

void TheNetwork::AfterConnected() {
    local_state = ClientState::Connecting;
    ListenToPeers();
}

void TheNetwork::AfterDisconnected() {
    if (local_state == ClientState::Offline) return;
    client_list.clear();
    current_game = nullptr;
    // Whoever waited for an answer from this game must not get the next game's.
    refresh_callback = local_save_callback = nullptr;
    room_code.clear();
    // The state is Offline before the event is raised, so a listener may start the next game from
    // inside it.
    ResetValues();
    onDisconnect.Raise();
}

// Serves before a start, after a failed one and after a game. It leaves username, connection and
// room_code alone, so a new start still has the character chosen through SetConnectionData.
void TheNetwork::ResetValues() {
    server_type = ServerType::None;
    local_state = ClientState::Offline;
    changing_scene = false;
    world_waiting.reset();
    world_received = false;
    player_id = -1;
}

}  // namespace Tarnwire
