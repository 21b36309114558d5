#include <algorithm>

#include "frontend/lobby_server/lobby_settings.h"
#include "frontend/lobby_server/server_lobby.h"
#include "net/web/web_server.h"

// The lobby's nine paths.
namespace Tarnwire {
namespace {

/// These names become arguments of a game server, and one of them the name of its file.
bool IsSafeName(const std::string& name) {
    const auto is_unsafe = [](unsigned char c) {
        return c == '"' || c == '/' || c == '\\' || c < ' ';
    };
    return std::ranges::none_of(name, is_unsafe) && name.find("..") == name.npos;
}

/// A copy of the game in which every client id but the reader's own is 0.
ServerLobby::Game AsSeenBy(uint64_t reader, const ServerLobby::Game& game) {
    if (!game) return nullptr;
    const auto seen = std::make_shared<LobbyGame>(*game);
    for (ServerLobby::Player& player : seen->players) {
        player = std::make_shared<LobbyPlayer>(*player);
        if (player->client_id != reader) player->client_id = 0;
    }
    return seen;
}

void SendGame(WebContext& context, const ServerLobby::Game& game) {
    context.SendResponse(GameRefresh(AsSeenBy(context.GetClientID(), game)));
}

}  // namespace

struct ServerLobby::Route {
    const char* path;
    void (ServerLobby::*handler)(WebContext&);
};

const ServerLobby::Route ServerLobby::kRoutes[] = {
    {"connect", &ServerLobby::ReceiveConnect}, {"refresh_list", &ServerLobby::ReceiveRefreshList},
    {"refresh", &ServerLobby::ReceiveRefresh}, {"create", &ServerLobby::ReceiveCreate},
    {"join", &ServerLobby::ReceiveJoin},       {"quit", &ServerLobby::ReceiveQuit},
    {"start", &ServerLobby::ReceiveStart},     {"chat", &ServerLobby::ReceiveChat},
    {"keep", &ServerLobby::ReceiveKeep},
};

void ServerLobby::RegisterRequests(WebServer& server) {
    for (const Route& route : kRoutes) {
        server.RegisterRequest(route.path, std::bind_front(route.handler, this));
    }
}

void ServerLobby::UnRegisterRequests(WebServer& server) {
    for (const Route& route : kRoutes) server.UnRegisterRequest(route.path);
}

ServerLobby::Player ServerLobby::Requester(const WebContext& context) const {
    return GetPlayer(std::to_string(context.GetClientID()));
}

ServerLobby::Game ServerLobby::NamedGame(const WebContext& context) const {
    return GetGame(std::to_string(context.GetInt64()));
}

void ServerLobby::ReceiveConnect(WebContext& context) {
    const auto player = engine::FromJson<LobbyPlayer>(context.data);
    if (!player) return context.SendError("The player cannot be read");
    const uint64_t client_id = CreatePlayer(std::make_shared<LobbyPlayer>(*player));
    RemovePlayerAllGames(std::to_string(client_id));
    context.SendResponse(client_id);
}

void ServerLobby::ReceiveRefreshList(WebContext& context) {
    Touch(Requester(context));
    LobbyGameList list;
    for (const auto& [id, game] : games_list)
        list.data.push_back(AsSeenBy(context.GetClientID(), game));
    context.SendResponse(list);
}

void ServerLobby::ReceiveRefresh(WebContext& context) {
    const Game game = NamedGame(context);
    Touch(game);
    Touch(Requester(context));
    const std::string why = game ? "" : WhyServerEnded(std::to_string(context.GetInt64()));
    if (!why.empty()) return context.SendError(why);
    SendGame(context, game);
}

void ServerLobby::ReceiveCreate(WebContext& context) {
    const NetworkData& settings = LobbySettings();
    const Player host = Requester(context);
    const auto data = engine::FromJson<CreateGameData>(context.data);
    if (!data || !IsSafeName(data->scene) || !IsSafeName(data->savefile)) {
        return SendGame(context, nullptr);
    }
    const std::string why = WhyNotCreate(host, settings.lobby_game_type, *data);
    if (!why.empty()) return context.SendError(why);
    EndGamesHostedBy(host);
    const bool has_room = std::ssize(games_list) < settings.lobby_max_rooms;
    const Game game = has_room ? CreateGame(settings.lobby_game_type, *data) : nullptr;
    AddPlayerGame(host, game);
    SendGame(context, game);
}

void ServerLobby::ReceiveJoin(WebContext& context) {
    const Player player = Requester(context);
    const Game game = NamedGame(context);
    const std::string why = WhyNameTaken(player, game);
    if (!why.empty()) return context.SendError(why);
    if (CanJoinGame(player, game)) {
        Touch(player);
        Touch(game);
        AddPlayerGame(player, game);
    }
    SendGame(context, game);
}

void ServerLobby::ReceiveQuit(WebContext& context) {
    const Game game = NamedGame(context);
    if (game && game->state == RoomState::Waiting) RemovePlayerGame(Requester(context), game);
    SendGame(context, game);
}

void ServerLobby::ReceiveStart(WebContext& context) {
    const Game game = NamedGame(context);
    if (CanStartGame(context.GetClientID(), game)) {
        Touch(game->GetHost());
        Touch(game);
        StartGame(*game);
    }
    SendGame(context, game);
}

void ServerLobby::ReceiveChat(WebContext& context) {
    const Player player = Requester(context);
    const Game game = player ? GetGame(player->game_id) : nullptr;
    const auto chat = engine::FromJson<ChatMsg>(context.data);
    if (chat && game && game->HasPlayer(player->client_id)) {
        game->AddChat({player->username, chat->text});  // whatever name the message claims
    }
    SendGame(context, game);
}

void ServerLobby::ReceiveKeep(WebContext& context) {
    if (const Player player = Requester(context)) {
        Touch(player);
        Touch(GetGame(player->game_id));
    }
    context.SendResponse();
}

}  // namespace Tarnwire
