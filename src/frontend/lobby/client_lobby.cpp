/*
 * Runs the client's side of the lobby: it lists, creates and joins relay rooms, starts the hosted
 * world, and keeps a joined game fresh by polling a lobby server. Initialize gives the player an
 * id and hooks the relay's events, after which the long operations run as routines. Their answers
 * land in the shared field room, so it must be read only after the query has been awaited. The
 * current game is named by joined_game_id and looked up in room_list; clearing that id stops the
 * polling. Panels learn of results through onRefreshList, onRefresh, onConnect and onFailure.
 */
#include "frontend/lobby/client_lobby.h"

#include "core/data/game_data.h"
#include "core/the_game.h"
#include "engine/base/unicode.h"
#include "engine/os/guid.h"
#include "frontend/lobby/network_relay_tool.h"
#include "frontend/lobby/room_roster.h"
#include "frontend/lobby/room_trouble.h"
#include "frontend/network/player_name.h"
#include "net/network_addresses.h"
#include "net/the_network.h"
#include "net/web/web_client.h"
#include "services/relay/relay_transport.h"

namespace Tarnwire {

using engine::LogInfo;
using services::RoomStatus;
using Thistlewake::TheGame;

namespace {

constexpr float kRefreshSeconds = 1;
constexpr int kMostListedRooms = 100;
/// Lets the far end see the last connection go before the next one comes.
constexpr float kHangUpSeconds = 0.5f;
constexpr float kConnectingPollSeconds = 0.2f;

TheNetwork& Network() {
    return *TheNetwork::Get();
}

}  // namespace

REGISTER_TYPE(ClientLobby);

void ClientLobby::OnBegin() {
    Client().SetDefaultUrl(NetworkData::Get()->lobby_url, NetworkData::Get()->lobby_port);
    NetworkTool::GetOnlineIp([self = engine::Ref(*this)](const std::string& address) {
        if (self) self->online_ip = address;
        LogInfo("Client External IP: {}", address);
    });
}

void ClientLobby::OnFrame() {
    // Only a game followed through the lobby server is polled: CreateGame also sets
    // joined_game_id, but the connected flag keeps this from asking unless Connect has succeeded.
    if (!connected || joined_game_id.empty()) return;
    refresh_timer += engine::FrameTime();
    if (refresh_timer <= kRefreshSeconds) return;
    refresh_timer = 0;
    RefreshGame();
}

// Identity

void ClientLobby::Initialize(const std::string& character_id) {
    player_uuid = engine::NewGuid();
    character = character_id;
    // The world says who its player is. A choice left over from an earlier game would overrule it.
    Network().SetConnectionData("", false);
    // A new id is drawn at each Initialize, so the transport must be told the same one that
    // CreateGame later names as the room's owner.
    Network().GetRelayTransport()->SetPlayerData(player_uuid, character);
    ListenToRelay();
}

void ClientLobby::ListenToRelay() {
    TheNetwork& network = Network();
    services::RelayTransport* relay = network.ServicesRelay();
    if (!relay) return;

    // Unsubscribing first keeps a second Initialize from doubling the handlers. They are
    // registered under the network and not the lobby, so they can outlive this object; that is why
    // they capture nothing and look the lobby up with Get where they need it.
    relay->onConnected.Unsubscribe(network);
    relay->onRoomUpdated.Unsubscribe(network);
    relay->onPlayerEnter.Unsubscribe(network);
    relay->onPlayerLeave.Unsubscribe(network);

    using Info = services::RelayRoomInfo;
    relay->onConnected.Subscribe(network, [](services::TransportId id, const Info& info) {
        if (ClientLobby* lobby = Get()) lobby->client_id = id;
        LogInfo("Connect to Relay Server: {}", info.players.size());
    });
    relay->onRoomUpdated.Subscribe(network, [](const Info& info) {
        LogInfo("Room Info Update: {}", info.custom_properties.size());
    });
    relay->onPlayerEnter.Subscribe(network, OnPlayerEnterRoom);
    relay->onPlayerLeave.Subscribe(network, OnPlayerLeaveRoom);
}

void ClientLobby::OnPlayerEnterRoom(const services::RelayPlayer& player) {
    LogInfo("Player Enter Room: {}", player.transport_id);
    // Only the host writes the room's list; if each player did so, they could overwrite one
    // another's changes.
    if (!Network().IsHost()) return;
    // Everyone who browses rooms reads the list, and a guest is in the room before its hello.
    if (const std::string why = Thistlewake::WhyNotAPlayerName(player.name); !why.empty()) {
        return LogInfo("Player {} is not listed: {}", player.transport_id, why);
    }
    services::RelayTransport& relay = *Network().ServicesRelay();
    services::Properties properties = relay.RoomInfo().custom_properties;
    // Names are compared by their look-alike key, so a guest is not listed under a name that
    // passes for one already there. The first match ends the method without an update.
    const std::string key = engine::LookAlikeKey(player.name);
    for (const auto& listed : RoomRoster::Read(properties)) {
        if (engine::LookAlikeKey(listed->username) != key) continue;
        return LogInfo("Player {} is not listed: its name looks like {}", player.transport_id,
                       listed->username);
    }
    LobbyPlayer entry(engine::ComposedForm(player.name), "");
    entry.client_id = player.transport_id;
    entry.game_id = relay.RoomId();
    // The key comes from the transport id, which OnPlayerLeaveRoom also has, so it can remove this
    // entry without knowing the name.
    properties[RoomRoster::KeyOf(player.transport_id)] = engine::ToJson(entry);
    relay.UpdateRoomProperties(std::move(properties));
}

void ClientLobby::OnPlayerLeaveRoom(const services::RelayPlayer& player) {
    LogInfo("Player Leave Room: {}", player.transport_id);
    if (!Network().IsHost()) return;
    services::RelayTransport& relay = *Network().ServicesRelay();
    services::Properties properties = relay.RoomInfo().custom_properties;
    properties.Remove(RoomRoster::KeyOf(player.transport_id));
    relay.UpdateRoomProperties(std::move(properties));
}

// Listing

void ClientLobby::RefreshLobby() {
    listing.Stop();  // an older answer must not arrive last
    listing = StartRoutine(ListRooms());
}

engine::Routine ClientLobby::ListRooms() {
    const auto asking =
        services::RoomClient::ListRooms({.start = 0,
                                         .count = kMostListedRooms,
                                         .visibility = services::RoomVisibility::Public,
                                         .statuses = {RoomStatus::Ready, RoomStatus::Running}});
    co_await engine::NextFrame();  // even a failure on the spot waits for the listeners to begin
    const services::RoomList answer = co_await asking;

    // Code 0 is success and clears the trouble of an earlier listing. The event below is raised
    // either way, so panels waiting for an answer get one.
    list_trouble = answer.code == 0 ? "" : RoomTrouble::OfService(answer.code, answer.error);
    LobbyGameList list;
    for (const services::Room& listed : answer.rooms) {
        LogInfo("Room Status: {}", engine::EnumName(listed.status));
        list.data.push_back(ConvertToLobbyGame(listed, RoomSource::Listed));
    }
    onRefreshList.Raise(list);
}

ClientLobby::GamePtr ClientLobby::ConvertToLobbyGame(const services::Room& room,
                                                     RoomSource source) {
    auto game = std::make_shared<LobbyGame>(ServerType::RelayServer, room.room_id);
    game->title = room.name;
    game->join_code = room.join_code;
    game->server_url = room.server_info.ip;
    if (!room.server_info.ports.empty()) game->server_port = room.server_info.ports.front().port;
    game->state = ConvertRoomStatus(room.status);
    // A room that gives 0 takes the limit from the network settings; one that gives 6 keeps 6.
    game->players_max = room.max_players > 0 ? room.max_players : NetworkData::Get()->players_max;
    // A queried room gets just its owner as a player, by id, and its player_count is not filled
    // in. JoinRoom therefore reads the count from room itself.
    if (source == RoomSource::Listed) {
        game->player_count = room.player_count;
        game->players = RoomRoster::Read(room.custom_properties);
    } else if (!room.owner_id.empty()) {
        game->players.push_back(std::make_shared<LobbyPlayer>(room.owner_id, ""));
    }
    return game;
}

// Statuses without a case here, ServerAllocated among them, become None; CreateGame does not
// convert the status and sets Waiting itself.
RoomState ClientLobby::ConvertRoomStatus(RoomStatus status) {
    switch (status) {
        case RoomStatus::Ready: return RoomState::Waiting;
        case RoomStatus::Running: return RoomState::Playing;
        case RoomStatus::Closed: return RoomState::Ended;
        default: return RoomState::None;
    }
}

// Creating

CreateGameData ClientLobby::GetCreateData(std::string title, std::string nickname, std::string file,
                                          std::string scene) const {
    // The constructor takes file and scene before the nickname, unlike this method's parameters.
    // All four are strings, so a mix-up would compile.
    CreateGameData data(std::move(title), std::move(file), std::move(scene), std::move(nickname));
    data.players_max = NetworkData::Get()->players_max;
    data.host_ip = online_ip;
    return data;
}

engine::Routine ClientLobby::CreateGame(CreateGameData data, std::string character_id) {
    LogInfo("[{}][ClientLobby][CreateGame]: {}", username, player_uuid);
    username = data.title;
    if (NetworkData::Get()->lobby_game_type != ServerType::RelayServer) {
        onFailure.Raise("The network settings allow no relay rooms.");
        co_return;
    }

    // The host's entry goes into the request, so the room is listed with its host from the first
    // moment, and the same object is later added to the local game.
    const auto host = std::make_shared<LobbyPlayer>(username, character_id);
    const services::CreateRoomRequest request{
        .max_players = data.players_max,
        .owner_id = player_uuid,
        .name = data.title,
        .custom_properties = {
            {RoomRoster::KeyOf(services::kHostTransportId), engine::ToJson(*host)}}};
    auto creating = NetworkRelayTool::HostGame(request, [this](const auto& made) { room = made; });
    co_await creating;

    // HostRelayGame is tried only for a room that has its server. Whether the room was refused,
    // not allocated or failed to start, the IsHost test below catches it, and the room's code
    // picks the message.
    if (room.code == 0 && room.status == RoomStatus::ServerAllocated) {
        Network().HostRelayGame(player_uuid, username, &room);
    }
    if (!Network().IsHost()) {
        onFailure.Raise(room.code != 0 ? RoomTrouble::OfService(room.code, room.error)
                                       : "The room could not be opened.");
        co_return;
    }

    // The relay will say the same, but only after the panels have looked for this id in the game.
    client_id = services::kHostTransportId;
    joined_game_id = room.room_id;
    const auto game = std::make_shared<LobbyGame>(ServerType::RelayServer, room.room_id);
    game->join_code = room.join_code;
    game->title = data.title;
    game->scene = data.scene;
    game->save = data.savefile;
    game->state = RoomState::Waiting;
    game->players_max = data.players_max;
    game->AddPlayer(host);
    // Stored before onRefresh is raised, because a listener may call StartGame at once, and that
    // finds the game through room_list.
    room_list[joined_game_id] = game;
    onRefresh.Raise(game);
    LogInfo("[{0}][ClientLobby][CreateGame]: success player_uuid: {1} player_clientid: {2}",
            username, player_uuid, Network().ClientID());
}

void ClientLobby::StartGame() {
    const GamePtr game = GetGame(joined_game_id);
    // More than one panel may ask for it upon the same refresh.
    if (!game || !Network().IsServer() || Network().IsChangingScene()) return;
    const auto host = game->GetHost();
    const auto opened = TheGame::NewOrLoad(game->save, game->scene, host ? host->character : "");
    // A scene change under way is the sign of success. Otherwise the reason comes from the result,
    // or a general text when the result itself reports no trouble.
    if (!Network().IsChangingScene())
        onFailure.Raise(opened ? "The world could not be opened." : opened.why_not);
}

ClientLobby::GamePtr ClientLobby::GetGame(const std::string& game_id) const {
    const auto entry = room_list.find(game_id);
    return entry == room_list.end() ? nullptr : entry->second;
}

// Joining

engine::Routine ClientLobby::QueryRoom(std::string game_id) {
    return NetworkRelayTool::JoinGameById(std::move(game_id),
                                          [this](const auto& answer) { room = answer; });
}

void ClientLobby::JoinGame(const std::string& game_id, const std::string& save) {
    LogInfo("[{}][JoinGame]: {}", player_uuid, game_id);
    if (!game_id.empty()) StartRoutine(JoinRoom(game_id, save));
}

engine::Routine ClientLobby::JoinRoom(std::string game_id, std::string save) {
    co_await QueryRoom(game_id);
    if (room.code == 0) {
        const GamePtr game = room_list[game_id] = ConvertToLobbyGame(room, RoomSource::Queried);
        game->save = save;
        joined_game_id = game_id;
        // With nobody in the room this player takes over as host and opens the world; with one or
        // more it joins them. The hosting branch ends the routine here and reports its own
        // failure.
        if (room.player_count == 0) co_return HostEmptyRoom(*game);
        Network().JoinRelayGame(player_uuid, username, &room);
    }
    co_await UntilTurnedAway();
    onFailure.Raise(JoinTrouble());
}

void ClientLobby::HostEmptyRoom(LobbyGame& game) {
    Network().JoinRelayGameAsHost(player_uuid, username, &room);
    game.title = username;
    game.scene = Thistlewake::GameData::Get()->defaultScene;
    // There is no other player to send a world, so it is marked as received before the local one
    // is opened.
    Network().SetWorldReceived(true);
    if (const auto opened = TheGame::NewOrLoad(game.save, game.scene, ""); !opened)
        onFailure.Raise(opened.why_not);
}

engine::Routine ClientLobby::ConnectToGame(GamePtr game) {
    LogInfo("[{0}][ClientLobby][ConnectToGame]: ConnectToGame , game_type: {1} , join_code: {2}",
            username, engine::EnumName(game->type), game->join_code);
    TheNetwork& network = Network();
    network.Disconnect();
    co_await engine::Seconds(kHangUpSeconds);

    // A count of 0 means nobody runs the game yet, so this player hosts it; a count of 3 means
    // joining. Both the connection data and the branches below follow this one choice.
    const bool hosts = game->player_count == 0;
    network.SetConnectionData(character, hosts);
    network.SetLobbyGame(game);
    // Followed from now on, so that a game whose server cannot start says why.
    joined_game_id = game->game_id;
    room_list[joined_game_id] = game;
    // Emptied so that JoinTrouble cannot report the code of an earlier room; the peer-to-peer and
    // dedicated branches query no room that would replace it.
    room = {};
    if (game->type == ServerType::RelayServer) {
        co_await ConnectToRoom(game->game_id, hosts);
    } else if (game->type == ServerType::PeerToPeer && hosts) {
        network.HostGame(username, game->server_port);
    } else if (game->type == ServerType::PeerToPeer || game->type == ServerType::DedicatedServer) {
        network.JoinGame(username, game->server_url, game->server_port);
    }
    while (network.IsConnecting()) co_await engine::Seconds(kConnectingPollSeconds);
}

engine::Routine ClientLobby::ConnectToRoom(std::string game_id, bool hosts) {
    co_await QueryRoom(game_id);
    LogInfo("[{0}][ClientLobby][ConnectToGame]: QueryRoomResp , code: {1}", username, room.code);
    // The failed answer stays in room, where JoinTrouble reads it, and no connection is started.
    if (room.code != 0) co_return;
    hosts ? Network().JoinRelayGameAsHost(player_uuid, username, &room)
          : Network().JoinRelayGame(player_uuid, username, &room);
}

std::string ClientLobby::JoinTrouble() const {
    return RoomTrouble::OfJoining(room, username);
}

// The lobby server

WebClient& ClientLobby::Client() const {
    return *WebClient::Get();
}

void ClientLobby::Connect(const std::string& user, const std::string& character_id) {
    LogInfo("Connect to Lobby: {}", NetworkData::Get()->lobby_url);
    // The texts are captured by value because the answer may come after Connect has returned. The
    // fields change only on success, so a refused attempt keeps the former name and game.
    const auto receive = [this, user, character_id](const WebResponse& response) {
        if (response.success) {
            client_id = response.GetInt64();
            connected = true;
            username = user;
            character = character_id;
            joined_game_id.clear();
            Client().SetClientID(client_id);
        }
        // Raised before the refusal, so listeners first learn that the attempt failed and then
        // why.
        onConnect.Raise(response.success);
        TellRefusal(response);
    };
    Client().Send("connect", LobbyPlayer(user, ""), receive);
}

void ClientLobby::RefreshGame() {
    if (joined_game_id.empty()) return;
    const auto receive = [this, game_id = joined_game_id](const WebResponse& response) {
        if (game_id != joined_game_id) return;  // an answer that was on its way when it was left
        // A refused refresh is refused the next time too: the game has ended, or its server did.
        if (IsRefusal(response)) joined_game_id.clear();
        ReceiveGame(response);
    };
    Client().SendPostJsonRequest(Client().Url() + "/refresh", joined_game_id, receive);
}

void ClientLobby::SendChat(const std::string& text) {
    Client().Send("chat", ChatMsg(username, text),
                  [this](const WebResponse& response) { ReceiveGame(response); });
}

void ClientLobby::KeepAlive() {
    Client().Send("keep");
}

void ClientLobby::ReceiveGame(const WebResponse& response) {
    TellRefusal(response);
    if (!response.success) return;
    const auto refresh = response.GetData<GameRefresh>();
    // An answer without a valid game is passed on as null, so listeners of onRefresh must expect
    // that.
    onRefresh.Raise(refresh.valid ? refresh.game : nullptr);
}

bool ClientLobby::IsRefusal(const WebResponse& response) {
    // A refusal is status 400 with a text. A lost connection or a status 500 is none, so
    // RefreshGame keeps the game and OnFrame asks again about a second later.
    return response.status == engine::http_status::kBadRequest && !response.data.empty();
}

void ClientLobby::TellRefusal(const WebResponse& response) {
    if (IsRefusal(response)) onFailure.Raise(RoomTrouble::OfLobby(response.data));
}

}  // namespace Tarnwire
