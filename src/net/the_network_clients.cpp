/*
 * Admits clients on the server, keeps their records in client_list, and brings the local peer from
 * Connecting to Ready. ApprovalCheck makes a client's record with player id -1; OnClientConnect
 * then gives it a real id, or TriggerJoinPlayers does so later if the server is not Ready yet.
 * CheckIfReady runs on each frame and, once its conditions hold, reports Ready: directly into
 * ReceiveState on a server, by message from a client. ReceiveState stores the state and has the
 * player spawned, so an id must be given before that.
 */
#include "engine/base/unicode.h"
#include "net/message_names.h"
#include "net/objects/s_network_object.h"
#include "net/record_encoding.h"
#include "net/the_network.h"

// Approval, the table of clients, and the way to Ready.
namespace Tarnwire {

const ClientData* TheNetwork::GetClient(uint64_t client_id) const {
    const auto entry = client_list.find(client_id);
    return entry == client_list.end() ? nullptr : &entry->second;
}

// Compares look-alike keys, not the names themselves, in a scan of the whole table. ApproveClient
// relies on this to refuse a name that merely looks like one in play.
const ClientData* TheNetwork::GetClient(const std::string& user) const {
    const std::string key = engine::LookAlikeKey(user);
    for (const auto& [client_id, client] : client_list) {
        if (engine::LookAlikeKey(client.username) == key) return &client;
    }
    return nullptr;
}

ClientState TheNetwork::GetClientState(uint64_t client_id) const {
    const ClientData* client = GetClient(client_id);
    return client ? client->state : ClientState::Offline;
}

int TheNetwork::GetClientPlayerID(uint64_t client_id) const {
    const ClientData* client = GetClient(client_id);
    return client ? client->player_id : -1;
}

std::string TheNetwork::GetClientUsername(uint64_t client_id) const {
    const ClientData* client = GetClient(client_id);
    return client ? client->username : "";
}

void TheNetwork::SetClientState(uint64_t client_id, ClientState state) {
    // The check matters because operator[] would otherwise add an empty record for an unknown id,
    // and that record would count towards players_max.
    if (HasClient(client_id)) client_list[client_id].state = state;
}

int TheNetwork::GetNextPlayerID(uint64_t client_id) const {
    // Without an answer from the hook the client id doubles as the player id, so client 3 becomes
    // player 3.
    return findPlayerID.Ask(client_id).value_or(static_cast<int>(client_id));
}

bool TheNetwork::HasAuthority(const engine::NetworkObject& object) const {
    return IsServer() || object.owner_client_id == ClientID();
}

uint32_t TheNetwork::ApprovalCheck(uint64_t client_id, std::span<const uint8_t> payload) {
    engine::LogInfo("[TheNetwork][ApprovalCheck]: ApprovalCheck");
    const auto request = NetworkTool::Deserialize<ConnectionData>(payload);
    // The unreadable case has to come first, because the last branch dereferences the request.
    const Refusal refusal = !request  ? Refusal::Unreadable
                            : !online ? Refusal::Closed
                                      : ApproveClient(client_id, *request);
    const bool approved = refusal == Refusal::None;
    engine::LogInfo("[TheNetwork][ApprovalCheck]: ApprovalCheck: {}", approved ? "True" : "False");
    if (!approved) engine::LogInfo("Refused client {}: {}", client_id, engine::EnumName(refusal));
    return static_cast<uint32_t>(refusal);
}

Refusal TheNetwork::ApproveClient(uint64_t client_id, const ConnectionData& request) {
    engine::LogInfo("[{}][TheNetwork][ApproveClient]: ApproveClient", request.username);
    // The server's own id passes ahead of every rule and gets no record here; OnHostConnect makes
    // the host's.
    if (client_id == kServerId) return Refusal::None;
    if (request.username.empty()) return Refusal::BadName;
    // The rules judge the name as it came, so that malformed UTF-8 is refused before it is
    // composed into something else; it is kept composed.
    if (const Refusal rule = checkApproval.Ask(client_id, request.username).value_or(Refusal::None);
        rule != Refusal::None) {
        return rule;
    }
    const std::string user = engine::ComposedForm(request.username);
    // Records exist from approval on, so a name is taken even while its owner is still connecting.
    if (GetClient(user)) return Refusal::NameInPlay;
    if (world_waiting) return Refusal::Busy;
    // A record left under the same id must not count against the limit below. With players_max 4,
    // a host and three clients fill the table and the next client is refused.
    client_list.erase(client_id);
    if (std::ssize(client_list) >= data->players_max) return Refusal::Full;

    engine::LogInfo("Approve connection: {}", user);
    // The id -1 means that none has been given: TriggerJoinPlayers looks for it and SpawnPlayer
    // passes over it.
    CreateClient(client_id, -1, user).character = request.character;
    // From here on others are refused as Busy, until the world arrives or this client disconnects.
    if (request.sending_world && !world_received) world_waiting = client_id;
    return Refusal::None;
}

ClientData& TheNetwork::CreateClient(uint64_t client_id, int id_of_player,
                                     const std::string& user) {
    return client_list[client_id] = {.client_id = client_id,
                                     .player_id = id_of_player,
                                     .username = user,
                                     .character = "",
                                     .state = ClientState::Connecting};
}

void TheNetwork::OnHostConnect(uint64_t client_id) {
    // A host needs neither an id nor a world from anyone, so both conditions that CheckIfReady
    // puts on them are met at once.
    player_id = 0;
    world_received = true;
    CreateClient(client_id, player_id, username).character = connection.character;
}

void TheNetwork::OnClientConnect(uint64_t client_id) {
    engine::LogInfo("[OnClientConnect]: {}", client_id);
    if (!IsServer() || client_id == kServerId || !HasClient(client_id)) return;
    engine::LogInfo("Player Connected: {}", client_id);
    // Asks the client to upload its world; OnReceiveRequest on its side answers with SendWorld.
    if (!world_received) messaging->SendEmpty(kRequestMsg, client_id, DeliveryMode::Reliable);
    TriggerJoinPlayer(client_id);
    onClientJoin.Raise(client_id);
}

void TheNetwork::OnClientDisconnect(uint64_t client_id) {
    engine::LogInfo("Disconnecting: {}", client_id);
    DespawnPlayer(client_id);
    client_list.erase(client_id);
    if (world_waiting == client_id) world_waiting.reset();
    if (IsServer()) onClientQuit.Raise(client_id);
    // On a server, the departure of another client ends here. Only the loss of this peer's own
    // connection, or of the server, goes on to AfterDisconnected.
    if (client_id != ClientID() && client_id != kServerId) return;
    if (const Refusal why = TurnedAwayFor(); why != Refusal::None && !IsServer()) {
        engine::LogInfo("Turned away by the server: {}", engine::EnumName(why));
    }
    AfterDisconnected();
}

void TheNetwork::TriggerJoinPlayer(uint64_t client_id) {
    if (local_state != ClientState::Ready || !HasClient(client_id)) return;
    const int given = client_list[client_id].player_id = GetNextPlayerID(client_id);
    messaging->SendInt(kPlayerMsg, client_id, given, DeliveryMode::ReliableSequenced);
}

void TheNetwork::TriggerJoinPlayers() {
    // Loops over a copy of the ids, so that handlers may change the connected list meanwhile.
    for (const uint64_t client_id : std::vector(GetClientsIds())) {
        if (GetClientPlayerID(client_id) < 0) TriggerJoinPlayer(client_id);
    }
}

void TheNetwork::CheckIfReady() {
    if (local_state != ClientState::Connecting || !IsConnected()) return;
    if (!checkReady.Ask().value_or(true)) return;
    // A dedicated server is no client and passes with player id -1, whereas a client with -1 keeps
    // waiting for kPlayerMsg.
    if ((IsClient() && player_id < 0) || changing_scene || !world_received) return;
    engine::LogInfo("Ready!");
    // Set ahead of the calls below: SetState reads it on a server, and TriggerJoinPlayer and
    // TriggerReadyPlayer do nothing while it is not Ready.
    local_state = ClientState::Ready;
    SetState(ClientState::Ready);
    TriggerReady();
}

void TheNetwork::SetState(ClientState state) {
    if (IsServer()) {
        ReceiveState(kServerId, local_state);
    } else {
        messaging->SendInt(kStateMsg, kServerId, static_cast<int32_t>(state),
                           DeliveryMode::Reliable);
    }
}

void TheNetwork::ReceiveState(uint64_t client_id, ClientState state) {
    if (!IsServer()) return;
    SetClientState(client_id, state);
    onClientState.Raise(client_id);
    // If the server is not Ready itself, this does nothing, but the stored state lets
    // TriggerReadyPlayers catch up later.
    if (state == ClientState::Ready) TriggerReadyPlayer(client_id);
}

void TheNetwork::TriggerReady() {
    // Ids come first, since SpawnPlayer skips a client whose id is below 0. A host's player
    // already spawned through SetState is not spawned again, because SpawnPlayer finds it.
    TriggerJoinPlayers();
    TriggerReadyObjects();
    TriggerReadyPlayers();
    onReady.Raise();
}

void TheNetwork::TriggerReadyObjects() {
    for (SNetworkObject& object : SNetworkObject::GetAll()) {
        engine::Guarded("readying an object", [&] { object.TriggerReady(); });
    }
}

void TheNetwork::TriggerReadyPlayers() {
    for (const uint64_t client_id : std::vector(GetClientsIds())) {
        if (GetClientState(client_id) == ClientState::Ready) TriggerReadyPlayer(client_id);
    }
}

}  // namespace Tarnwire
