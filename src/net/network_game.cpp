/*
 * Ties a game scene to the network manager. Beginning the scene registers the message handlers and
 * the tick; after that, ticks drive the server's spawner, and frames drive the visibility pass and
 * the client's sign of life to the lobby. An incoming action goes to its handler first and is then
 * relayed, while spawn and despawn lists pass from the server to the clients' spawners. Ending the
 * scene takes the handlers away again.
 */
#include "net/network_game.h"

#include <algorithm>

#include "net/actions/network_action_handler.h"
#include "net/lobby_records.h"
#include "net/message_names.h"
#include "net/objects/s_network_optimizer.h"
#include "net/the_network.h"
#include "net/web/web_client.h"

namespace Tarnwire {
namespace {

constexpr float kVisibilityInterval = 0.5f;
constexpr float kKeepAliveInterval = 10;
/// The distance to the nearest player when there is none, or none nearer.
constexpr float kFarthestPlayer = 999;

/// A client that is not ready may lack the scene objects that a list names, and would make second
/// ones from their templates. It misses nothing: it is sent everything once it is ready.
bool TakesListsFrom(uint64_t sender) {
    // The server takes no lists, not even from its own id, and the sender test keeps one client
    // from spawning objects on another.
    return !NetworkGame::IsServer() && sender == kServerId && NetworkGame::IsReady();
}

}  // namespace

REGISTER_TYPE(NetworkGame);

bool NetworkGame::IsServer() {
    return TheNetwork::Get() && TheNetwork::Get()->IsServer();
}

bool NetworkGame::IsClient() {
    return TheNetwork::Get() && TheNetwork::Get()->IsClient();
}

bool NetworkGame::IsReady() {
    return TheNetwork::Get() && TheNetwork::Get()->IsReady();
}

bool NetworkGame::IsOnline() {
    return TheNetwork::Get() && TheNetwork::Get()->online;
}

NetworkMessaging* NetworkGame::Messaging() {
    return NetworkMessaging::Get();
}

void NetworkGame::OnAttach() {
    engine::Instance<NetworkGame>() = this;
}

void NetworkGame::OnBegin() {
    TheNetwork* network = TheNetwork::Get();
    if (!network) return;
    // Messaging drops a registration made while the network is offline, so this call serves a
    // network that is already online and the subscription serves a later connect. Doing both does
    // no harm, as listening again replaces the handler.
    Listen();
    // The game may start after its scene.
    network->onConnect.Subscribe(*this, &NetworkGame::Listen);
    network->onTick.Subscribe(*this, &NetworkGame::TickUpdate);
    InitLobbyKeep();
}

void NetworkGame::OnFrame() {
    if (IsServer() && IsReady()) UpdateVisibility();
    if (keep_valid && IsClient()) KeepAliveLobby();
}

void NetworkGame::OnEnd() {
    if (NetworkMessaging* messaging = Messaging()) {
        // The handlers hold a bare pointer to this component and must not be called once it is
        // gone.
        for (const auto name : {kActionMsg, kSpawnMsg, kDespawnMsg}) messaging->UnListenMsg(name);
    }
    NetworkActionHandler::ClearAll();
}

// Needs a network manager, since the result of Messaging() is used unchecked. Both ways in,
// OnBegin after its test and the manager's own onConnect, have one.
void NetworkGame::Listen() {
    const auto listen = [this](std::string_view name, auto handler) {
        Messaging()->ListenMsg(name,
                               [this, handler](uint64_t sender, engine::BufferReader& reader) {
                                   (this->*handler)(sender, reader);
                               });
    };
    listen(kActionMsg, &NetworkGame::ReceiveAction);
    listen(kSpawnMsg, &NetworkGame::ReceiveSpawnList);
    listen(kDespawnMsg, &NetworkGame::ReceiveDespawnList);
}

void NetworkGame::TickUpdate() {
    if (IsServer() && IsReady()) spawner.TickUpdate();
}

void NetworkGame::UpdateVisibility() {
    update_timer += engine::FrameTime();
    if (update_timer < kVisibilityInterval) return;
    // Starting again from zero drops the overshoot, so a long frame leads to one pass and not to
    // several in a row.
    update_timer = 0;

    std::vector<engine::Vec3> players;
    for (const SNetworkPlayer& player : SNetworkPlayer::GetAll())
        players.push_back(player.GetPos());
    // Every other object is off, has no player in range, and so stays off.
    for (const CullingGrid::Candidate& entry : SNetworkOptimizer::Grid().Candidates(players)) {
        SNetworkOptimizer* optimizer = entry.optimizer.Get();
        if (!optimizer || !optimizer->IsEnabled()) continue;
        const engine::Vec3 position = optimizer->GetPos();
        // Squared distances are compared, and one root is taken at the end. Players 30 and 40 away
        // leave 900, so the object is 30 away: on with a range of 50, off with a range of exactly
        // 30. Without players the distance stays 999, which turns off any object whose range is
        // not longer.
        float nearest = kFarthestPlayer * kFarthestPlayer;
        for (const engine::Vec3 player : players)
            nearest = std::min(nearest, (player - position).SqrLength());
        optimizer->SetActive(std::sqrt(nearest) < optimizer->active_range);
    }
}

void NetworkGame::InitLobbyKeep() {
    const TheNetwork& network = *TheNetwork::Get();
    WebClient* web = WebClient::Get();
    if (!IsOnline() || !web) return;
    web->SetDefaultUrl(network.data->lobby_url, network.data->lobby_port);

    const auto& game = network.GetLobbyGame();
    // The lobby's record is found by user name, because the web client has to be given the id in
    // that record. A peer that the lobby's game does not list never sets `keep_valid` and sends no
    // "keep".
    const auto player = game ? game->GetPlayer(network.Username()) : nullptr;
    if (!player) return;
    web->SetClientID(player->client_id);
    keep_valid = true;
}

void NetworkGame::KeepAliveLobby() {
    keep_timer += engine::FrameTime();
    if (keep_timer < kKeepAliveInterval) return;
    keep_timer = 0;
    if (WebClient* web = WebClient::Get()) web->Send("keep");
}

void NetworkGame::ReceiveAction(uint64_t sender, engine::BufferReader& reader) {
    // Taken before the header is read, so that the relayed message contains the header as well.
    const size_t start = reader.Position();
    const auto header = engine::ReadRecord<NetworkActionHeader>(reader);
    // The delivery mode comes from the message and is used again for the relay, so it is checked
    // before the handler runs.
    if (!IsValid(header.delivery) || reader.Length() > kMsgSize) return;
    NetworkActionHandler* handler =
        NetworkActionHandler::GetHandler(header.network_id, header.behaviour_id);
    // The handler's answer decides on the relay: an action that it refuses, or that finds no
    // handler here, goes no further.
    if (handler && handler->ReceiveAction(sender, header.type, reader)) {
        ForwardAction(sender, start, reader, header.delivery);
    }
}

void NetworkGame::ForwardAction(uint64_t origin, size_t start, engine::BufferReader& reader,
                                DeliveryMode mode) {
    // The handler has moved the reader on, and ForwardAll sends from the current position. On a
    // client ForwardAll does nothing, so there the action ends with its handler.
    reader.Seek(start);
    Messaging()->ForwardAll(kActionMsg, origin, reader, mode);
}

void NetworkGame::ReceiveSpawnList(uint64_t sender, engine::BufferReader& reader) {
    if (!TakesListsFrom(sender)) return;
    const auto list = engine::ReadRecord<NetSpawnList>(reader);
    for (const NetSpawnData& record : list.data) spawner.SpawnClient(record);
}

void NetworkGame::ReceiveDespawnList(uint64_t sender, engine::BufferReader& reader) {
    if (!TakesListsFrom(sender)) return;
    const auto list = engine::ReadRecord<NetDespawnList>(reader);
    for (const NetDespawnData& record : list.data)
        spawner.DespawnClient(record.network_id, record.destroy);
}

}  // namespace Tarnwire
