#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "net/lobby_records.h"
#include "services/rooms/room_records.h"

namespace services {
struct RelayPlayer;
}

namespace Tarnwire {

class WebClient;
struct WebResponse;

/// The lobby menu's client. It lists, creates and joins relay rooms and starts their network game,
/// and it speaks to the lobby server, for which it needs a `WebClient` in the scene.
class ClientLobby : public engine::Component {
public:
    using GamePtr = std::shared_ptr<LobbyGame>;

    /// Whether the lobby server took this client.
    engine::Event<bool> onConnect;
    /// The list is empty when the listing failed, and `ListTrouble` says why.
    engine::Event<const LobbyGameList&> onRefreshList;
    /// The game that this client created or joined; none when the lobby server does not know it.
    engine::Event<GamePtr> onRefresh;
    /// `CreateGame` or `JoinGame` has come to nothing, or the lobby server refused a request, with
    /// a line for the player.
    engine::Event<const std::string&> onFailure;

    static ClientLobby* Get() { return engine::Instance<ClientLobby>(); }

    /// Takes a new identity towards the relay. It comes before creating or joining a room.
    void Initialize(const std::string& character_id);
    void SetUsername(std::string user) { username = std::move(user); }

    // Relay rooms

    void RefreshLobby();
    engine::Routine CreateGame(CreateGameData data, std::string character_id);
    /// Hosts the room instead, with the world `save`, when nobody is in it.
    void JoinGame(const std::string& game_id, const std::string& save);
    /// One attempt, which is over when the network manager is no longer connecting.
    engine::Routine ConnectToGame(GamePtr game);
    /// On the host, opens the world of the game that was created or joined.
    void StartGame();
    /// Nobody needs telling: the relay sees a peer go, and the lobby server forgets a silent one.
    void QuitGame() {}

    CreateGameData GetCreateData(std::string title, std::string nickname, std::string file,
                                 std::string scene) const;
    /// Among those that this client created or joined.
    GamePtr GetGame(const std::string& game_id) const;

    enum class RoomSource { Listed, Queried };
    static GamePtr ConvertToLobbyGame(const services::Room& room, RoomSource source);
    static RoomState ConvertRoomStatus(services::RoomStatus status);

    /// The host keeps the room's list of players for as long as it plays, long after this
    /// component has gone with its scene.
    static void OnPlayerEnterRoom(const services::RelayPlayer& player);
    static void OnPlayerLeaveRoom(const services::RelayPlayer& player);

    /// Empty when the last listing worked.
    const std::string& ListTrouble() const { return list_trouble; }
    /// Why this client is not in the room that it last asked for.
    std::string JoinTrouble() const;

    // The lobby server

    void Connect(const std::string& user, const std::string& character_id);
    void RefreshGame();
    void SendChat(const std::string& text);
    void KeepAlive();

    bool IsConnected() const { return connected; }
    const std::string& Username() const { return username; }
    uint64_t ClientID() const { return client_id; }
    WebClient& Client() const;

private:
    void OnCreate() override { engine::Instance<ClientLobby>() = this; }
    void OnBegin() override;
    void OnFrame() override;

    void ListenToRelay();
    engine::Routine ListRooms();
    engine::Routine QueryRoom(std::string game_id);
    engine::Routine JoinRoom(std::string game_id, std::string save);
    void HostEmptyRoom(LobbyGame& game);
    engine::Routine ConnectToRoom(std::string game_id, bool hosts);
    void ReceiveGame(const WebResponse& response);
    /// The lobby server answers a refusal 400, with its reason as the body.
    static bool IsRefusal(const WebResponse& response);
    void TellRefusal(const WebResponse& response);

    std::map<std::string, GamePtr> room_list;
    std::string player_uuid;
    /// From the relay, or from the lobby server: whichever spoke last.
    uint64_t client_id = 0;
    std::string username;
    std::string character;
    std::string online_ip;
    std::string joined_game_id;
    bool connected = false;
    float refresh_timer = 0;

    /// The room service's last answer about one room.
    services::Room room;
    engine::RoutineHandle listing;
    std::string list_trouble;
};

}  // namespace Tarnwire
