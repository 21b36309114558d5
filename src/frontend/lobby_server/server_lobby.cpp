#include "frontend/lobby_server/server_lobby.h"

#include <algorithm>

#include "engine/os/program.h"
#include "engine/os/secrets.h"
#include "frontend/lobby_server/lobby_settings.h"
#include "frontend/lobby_server/server_launcher.h"
#include "net/network_ids.h"
#include "net/web/web_server.h"

namespace Tarnwire {
namespace {

constexpr int kFramesPerSecond = 60;
constexpr float kTickInterval = 1;

}  // namespace

REGISTER_TYPE(ServerLobby);

WebServer* ServerLobby::Server() {
    return WebServer::Get();
}

void ServerLobby::OnCreate() {
    engine::Instance<ServerLobby>() = this;
    engine::SetTargetFrameRate(kFramesPerSecond);
}

void ServerLobby::OnBegin() {
    ServerLauncher::Get()->onServerEnd.Subscribe(*this, &ServerLobby::OnServerEnd);
    Server()->StartServer(LobbySettings().lobby_port, LobbyListenAddress());
    RegisterRequests(*Server());
}

void ServerLobby::OnEnd() {
    if (Server()) UnRegisterRequests(*Server());
}

void ServerLobby::OnFrame() {
    timer += engine::FrameTime();
    if (timer <= kTickInterval) return;
    timer = 0;
    SlowUpdate();
}

void ServerLobby::SlowUpdate() {
    ++server_tick;
    const auto has_expired = [this](const auto& entry) {
        return entry->last_update + game_expiration < server_tick;
    };

    std::vector<std::string> remove_list;
    for (const auto& [id, game] : games_list) {
        if (game->players.empty() || has_expired(game)) remove_list.push_back(id);
    }
    for (const std::string& id : std::exchange(remove_list, {})) {
        RemoveGame(id);
        ServerLauncher::Get()->StopGame(id);
    }

    for (const auto& [id, player] : player_list) {
        if (has_expired(player)) remove_list.push_back(id);
    }
    for (const std::string& id : remove_list) {
        RemovePlayerAllGames(id);
        RemovePlayer(id);
    }
}

uint64_t ServerLobby::CreatePlayer(Player player) {
    // 0 is what a request without an id reads as.
    const uint64_t client_id = std::max<uint64_t>(engine::SecretNumber(), 1);
    player->client_id = client_id;
    Touch(player);
    player_list[std::to_string(client_id)] = std::move(player);
    return client_id;
}

ServerLobby::Game ServerLobby::CreateGame(ServerType type, const CreateGameData& data) {
    const std::optional<ServerPlace> place = FindServer(type, data);
    if (!place) return nullptr;
    const Game game =
        std::make_shared<LobbyGame>(type, std::to_string(NetworkTool::GenerateRandomUInt64()));
    game->state = RoomState::Waiting;
    game->server_url = place->url;
    game->server_port = place->port;
    game->title = data.title;
    game->scene = data.scene;
    game->save = data.savefile;
    game->players_max = data.players_max;
    game->join_code = data.join_code;
    Touch(game);
    games_list[game->game_id] = game;
    used_ports.insert(place->port);
    return game;
}

std::optional<ServerLobby::ServerPlace> ServerLobby::FindServer(ServerType type,
                                                                const CreateGameData& data) const {
    if (type == ServerType::RelayServer || type == ServerType::PeerToPeer) {
        if (data.host_ip.empty()) return std::nullopt;
        return ServerPlace{data.host_ip, LobbySettings().game_port};
    }
    if (type != ServerType::DedicatedServer || std::ssize(games_list) >= GetMaxGames()) {
        return std::nullopt;
    }
    for (int port = GamePortMin(); port <= GamePortMax(); ++port) {
        const auto candidate = static_cast<uint16_t>(port);
        if (!used_ports.contains(candidate))
            return ServerPlace{LobbySettings().lobby_url, candidate};
    }
    return std::nullopt;
}

void ServerLobby::StartGame(LobbyGame& game) {
    game.state = RoomState::Playing;
    if (game.type == ServerType::DedicatedServer) ServerLauncher::Get()->StartGame(&game);
}

void ServerLobby::RemoveGame(const std::string& game_id) {
    const Game game = GetGame(game_id);
    if (!game) return;
    used_ports.erase(game->server_port);
    games_list.Remove(game_id);
}

bool ServerLobby::CanJoinGame(const Player& player, const Game& game) {
    if (!player || !game || game->state == RoomState::Ended) return false;
    return game->HasPlayer(player->username) || std::ssize(game->players) < game->players_max;
}

bool ServerLobby::CanStartGame(uint64_t client_id, const Game& game) {
    return game && game->state == RoomState::Waiting && game->IsHost(client_id);
}

void ServerLobby::AddPlayerGame(const Player& player, const Game& game) {
    if (player && game) game->AddPlayer(player);
}

void ServerLobby::RemovePlayerGame(const Player& player, const Game& game) {
    if (!player || !game) return;
    game->RemovePlayer(player->client_id);
    player->game_id.clear();
    if (game->players.empty()) RemoveGame(game->game_id);
}

void ServerLobby::RemovePlayerAllGames(const std::string& client_id) {
    if (const Player player = GetPlayer(client_id)) player->game_id.clear();
    const uint64_t number = WebTool::ParseUInt64(client_id);
    for (const auto& [id, game] : games_list) game->RemovePlayer(number);
}

uint16_t ServerLobby::GamePortMin() {
    return LobbySettings().game_port_min;
}

uint16_t ServerLobby::GamePortMax() {
    return std::max(LobbySettings().game_port_max, GamePortMin());
}

}  // namespace Tarnwire
