#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/fields.h"
#include "net/network_types.h"

// What travels between the lobby and its clients. The described names are the JSON keys.
namespace Tarnwire {

enum class RoomState { None = 0, Waiting = 10, Playing = 20, Ended = 30 };
ENGINE_ENUM(RoomState, None, Waiting, Playing, Ended);

struct LobbyPlayer {
    LobbyPlayer() = default;
    LobbyPlayer(std::string user, std::string character)
        : username(std::move(user)), character(std::move(character)) {}
    void Describe(engine::Fields& fields);

    uint64_t client_id = 0;
    std::string username;
    std::string game_id;  ///< Empty when in no game.
    std::string character;
    uint64_t last_update = 0;  ///< The lobby's tick at the player's last request.
};

struct ChatMsg {
    ChatMsg() = default;
    ChatMsg(std::string u, std::string t) : username(std::move(u)), text(std::move(t)) {}
    void Describe(engine::Fields& fields);

    std::string username;
    std::string text;
};

/// One room, of the lobby or of the relay.
struct LobbyGame {
    static constexpr std::string_view kTypeName = "Tarnwire.LobbyGame";
    static constexpr size_t kMaxChats = 20;
    static constexpr int kMostPlayers = 8;

    LobbyGame() = default;
    LobbyGame(ServerType type, std::string uid) : type(type), game_id(std::move(uid)) {}
    void Describe(engine::Fields& fields);

    std::shared_ptr<LobbyPlayer> GetPlayer(uint64_t client_id) const;
    std::shared_ptr<LobbyPlayer> GetPlayer(const std::string& username) const;
    std::shared_ptr<LobbyPlayer> GetHost() const { return players.empty() ? nullptr : players[0]; }
    bool HasPlayer(uint64_t client_id) const { return GetPlayer(client_id) != nullptr; }
    bool HasPlayer(const std::string& username) const { return GetPlayer(username) != nullptr; }
    bool IsHost(uint64_t client_id) const { return GetHost() && GetHost()->client_id == client_id; }
    bool IsHost(const std::string& username) const {
        return GetHost() && GetHost()->username == username;
    }

    /// Nothing for a client id that is in already. A player of the same name has to leave.
    void AddPlayer(std::shared_ptr<LobbyPlayer> player);
    void RemovePlayer(uint64_t client_id);
    void RemovePlayer(std::string username);
    void AddChat(ChatMsg chat);

    ServerType type = ServerType::None;
    std::string game_id;
    std::string server_url;
    uint16_t server_port = 0;
    RoomState state = RoomState::None;
    uint64_t last_update = 0;  ///< The lobby's tick at the game's last sign of life.
    std::string scene;
    std::string save;
    std::string title;
    std::string join_code;
    std::vector<ChatMsg> chats;                         ///< Oldest first.
    std::vector<std::shared_ptr<LobbyPlayer>> players;  ///< The first is the host.
    int players_max = kMostPlayers;
    uint32_t player_count = 0;  ///< Only a relay room reports it.
};

struct LobbyGameList {
    void Describe(engine::Fields& fields) { fields("data", data); }

    std::vector<std::shared_ptr<LobbyGame>> data;
};

/// An answer about one game. Look at `valid` first: JSON has a blank game in the place of none.
struct GameRefresh {
    GameRefresh() = default;
    explicit GameRefresh(std::shared_ptr<LobbyGame> g) : valid(g != nullptr), game(std::move(g)) {}
    void Describe(engine::Fields& fields);

    bool valid = false;
    std::shared_ptr<LobbyGame> game;
};

struct CreateGameData {
    CreateGameData() = default;
    CreateGameData(std::string t, std::string f, std::string s, std::string n)
        : title(std::move(t)),
          nickName(std::move(n)),
          scene(std::move(s)),
          savefile(std::move(f)) {}
    void Describe(engine::Fields& fields);

    std::string title;
    std::string nickName;
    std::string scene;
    std::string savefile;
    std::string host_ip;
    std::string join_code;
    int players_max = LobbyGame::kMostPlayers;
};

}  // namespace Tarnwire
