/*
 * Turns HTTP requests into calls on the lobby's state and answers most of them with the game as
 * the asking client may see it. RegisterRequests puts a check for a known client in front of the
 * handlers other than connect, so those can use Requester without testing it for null. A handler
 * reads and checks its input first, then changes the state, then replies. Touch calls along the
 * way are what keep clients and games from expiring.
 */
#include <algorithm>
#include <span>

#include "core/save/save_system.h"
#include "engine/base/unicode.h"
#include "frontend/lobby_server/lobby_settings.h"
#include "frontend/lobby_server/server_lobby.h"
#include "frontend/network/player_name.h"
#include "net/web/web_server.h"

// The lobby's nine paths.
namespace Tarnwire {
namespace {

/// What a text field of the game takes, unless it says otherwise. Every text that a client sends is
/// kept as long as its client or game, so each has a bound.
constexpr size_t kLongestText = 64;

// Counts code points, not bytes: 64 letters of two bytes each are 128 bytes and still pass.
std::string WhyTooLong(std::string_view what, std::string_view text) {
    if (engine::ToUtf32(text).size() <= kLongestText) return "";
    return engine::Format("{} can be at most {} characters long.", what, kLongestText);
}

std::string WhyNotAPlayer(const LobbyPlayer& player) {
    if (std::string why = Thistlewake::WhyNotAPlayerName(player.username); !why.empty()) return why;
    return WhyTooLong("A character's id", player.character);
}

std::string WhyNotAGame(const CreateGameData& data) {
    if (data.players_max < 1 || data.players_max > LobbyGame::kMostPlayers) {
        return engine::Format("A game takes from 1 to {} players.", LobbyGame::kMostPlayers);
    }
    // Just the length is checked here, for any type of game. WhyNotCreate applies the other rules
    // for world names to dedicated games, whose worlds are kept on this side.
    if (data.savefile.size() > Thistlewake::SaveSystem::kMaxWorldNameBytes) {
        return Thistlewake::SaveSystem::WhyNotAWorldName(data.savefile);
    }
    if (std::string why = engine::WhyNotShownText(data.title, "A title", kLongestText);
        !why.empty()) {
        return why;
    }
    // The pairs refer to the strings in data and copy none of them.
    const std::pair<const char*, const std::string&> texts[] = {
        {"A nickname", data.nickName},
        {"A scene's name", data.scene},
        {"An address", data.host_ip},
        {"A join code", data.join_code},
    };
    for (const auto& [what, text] : texts) {
        if (std::string why = WhyTooLong(what, text); !why.empty()) return why;
    }
    return "";
}

/// These names become arguments of a game server, and one of them the name of its file.
bool IsSafeName(const std::string& name) {
    // The parameter is unsigned so that UTF-8 bytes from 0x80 up do not turn negative and count as
    // control characters: 0xC3 is 195 here, but -61 as a signed char. Quotes are refused because
    // the launcher puts these names between quotes.
    const auto is_unsafe = [](unsigned char c) {
        return c == '"' || c == '/' || c == '\\' || c < ' ';
    };
    // Two dots are refused anywhere, so "a..b" fails as well as "..". An empty name passes.
    return std::ranges::none_of(name, is_unsafe) && name.find("..") == name.npos;
}

/// A copy of the game in which every client id but the reader's own is 0.
ServerLobby::Game AsSeenBy(uint64_t reader, const ServerLobby::Game& game) {
    if (!game) return nullptr;
    // This copies the list of pointers, not the players behind them. Each player is therefore
    // copied too before its id is cleared; otherwise the lobby's own records would lose their ids.
    const auto seen = std::make_shared<LobbyGame>(*game);
    for (ServerLobby::Player& player : seen->players) {
        player = std::make_shared<LobbyPlayer>(*player);
        if (player->client_id != reader) player->client_id = 0;
    }
    return seen;
}

// A null game is a valid answer and tells the client that it has none.
void SendGame(WebContext& context, const ServerLobby::Game& game) {
    context.SendResponse(GameRefresh(AsSeenBy(context.GetClientID(), game)));
}

}  // namespace

struct ServerLobby::Route {
    const char* path;
    void (ServerLobby::*handler)(WebContext&);
};

// Every path but the first takes a client that the lobby knows.
const ServerLobby::Route ServerLobby::kRoutes[] = {
    {"connect", &ServerLobby::ReceiveConnect}, {"refresh_list", &ServerLobby::ReceiveRefreshList},
    {"refresh", &ServerLobby::ReceiveRefresh}, {"create", &ServerLobby::ReceiveCreate},
    {"join", &ServerLobby::ReceiveJoin},       {"quit", &ServerLobby::ReceiveQuit},
    {"start", &ServerLobby::ReceiveStart},     {"chat", &ServerLobby::ReceiveChat},
    {"keep", &ServerLobby::ReceiveKeep},
};

// Connect has to stay the first route: it is registered without the check, because its caller has
// no client id yet.
void ServerLobby::RegisterRequests(WebServer& server) {
    server.RegisterRequest(kRoutes[0].path, std::bind_front(kRoutes[0].handler, this));
    for (const Route& route : std::span(kRoutes).subspan(1)) {
        // The handler is captured by value and the lobby by pointer, which is why OnEnd
        // unregisters the routes.
        server.RegisterRequest(route.path, [this, handler = route.handler](WebContext& context) {
            if (!Requester(context)) {
                return context.SendError("The lobby does not know this client. Connect first.");
            }
            (this->*handler)(context);
        });
    }
}

void ServerLobby::UnRegisterRequests(WebServer& server) {
    for (const Route& route : kRoutes) server.UnRegisterRequest(route.path);
}

// Builds the same key as CreatePlayer. A request without an id reads as 0, which no player is
// given, so it finds nobody.
ServerLobby::Player ServerLobby::Requester(const WebContext& context) const {
    return GetPlayer(std::to_string(context.GetClientID()));
}

ServerLobby::Game ServerLobby::NamedGame(const WebContext& context) const {
    return GetGame(std::to_string(context.GetInt64()));
}

void ServerLobby::ReceiveConnect(WebContext& context) {
    // Just the name and the character are taken from what was sent; any client id in it is
    // ignored.
    const auto player = engine::FromJson<LobbyPlayer>(context.data);
    if (!player) return context.SendError("The player cannot be read");
    if (std::string why = WhyNotAPlayer(*player); !why.empty()) return context.SendError(why);
    const std::string source = context.http->request.Source();
    if (std::string why = WhyNotConnect(source); !why.empty()) return context.SendError(why);
    // A name is kept one way, however its letters were typed.
    const uint64_t client_id = CreatePlayer(
        std::make_shared<LobbyPlayer>(engine::ComposedForm(player->username), player->character));
    // WhyNotConnect counts these entries, and RemovePlayer deletes this one together with the
    // player, which gives the share back.
    player_sources[std::to_string(client_id)] = source;
    RemovePlayerAllGames(std::to_string(client_id));
    context.SendResponse(client_id);
}

void ServerLobby::ReceiveRefreshList(WebContext& context) {
    // Listing keeps the client alive but not the games it sees, or abandoned games would last as
    // long as someone browsed.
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
    // The reason is looked up once the game is gone. A game that went without one is answered with
    // an empty refresh, not an error.
    const std::string why = game ? "" : WhyServerEnded(std::to_string(context.GetInt64()));
    if (!why.empty()) return context.SendError(why);
    SendGame(context, game);
}

// All refusals that can be known beforehand come before EndGamesHostedBy, so a rejected request
// does not cost the host its waiting game.
void ServerLobby::ReceiveCreate(WebContext& context) {
    const NetworkData& settings = LobbySettings();
    const Player host = Requester(context);
    const auto data = engine::FromJson<CreateGameData>(context.data);
    if (!data || !IsSafeName(data->scene) || !IsSafeName(data->savefile)) {
        return SendGame(context, nullptr);
    }
    const std::string source = context.http->request.Source();
    std::string why = WhyNotAGame(*data);
    if (why.empty()) why = WhyNotCreate(host, source, settings.lobby_game_type, *data);
    if (!why.empty()) return context.SendError(why);
    // This also gives back the ports of those games before CreateGame looks for one: with a single
    // port in the range, the host can still replace its own game.
    EndGamesHostedBy(host);
    // The host may yet sit in a waiting game that someone else created.
    LeaveSeat(host);
    const Game game = CreateGame(settings.lobby_game_type, *data);
    // For other types a null game means that no host address was given; it is sent as an empty
    // answer, and AddPlayerGame ignores it.
    if (!game && settings.lobby_game_type == ServerType::DedicatedServer) {
        return context.SendError(
            "Every game port of this lobby is in use. Try again once a game has ended.");
    }
    if (game) game_sources[game->game_id] = source;
    AddPlayerGame(host, game);
    SendGame(context, game);
}

void ServerLobby::ReceiveJoin(WebContext& context) {
    const Player player = Requester(context);
    const Game game = NamedGame(context);
    if (std::string why = WhyNotJoin(player, game); !why.empty()) return context.SendError(why);
    if (CanJoinGame(player, game)) {
        // Someone already seated keeps the seat. Leaving first would remove the game if that was
        // its last player.
        if (!game->HasPlayer(player->client_id)) LeaveSeat(player);
        Touch(player);
        Touch(game);
        AddPlayerGame(player, game);
    }
    SendGame(context, game);
}

void ServerLobby::ReceiveQuit(WebContext& context) {
    const Player player = Requester(context);
    const Game game = NamedGame(context);
    if (!game || !game->HasPlayer(player->client_id)) return SendGame(context, game);
    if (game->state == RoomState::Playing) {
        return context.SendError(
            "Your game is being played. Its players leave it in the game, not in the lobby.");
    }
    // If this was the last player, the game leaves the list here, but the local pointer keeps it
    // alive for the reply.
    if (game->state == RoomState::Waiting) RemovePlayerGame(player, game);
    SendGame(context, game);
}

void ServerLobby::ReceiveStart(WebContext& context) {
    const Game game = NamedGame(context);
    if (game && !game->IsHost(context.GetClientID())) {
        return context.SendError("Only the host of this game can start it.");
    }
    // A host that repeats the request while the game is being played gets the game as it stands,
    // and nothing is launched again.
    if (CanStartGame(context.GetClientID(), game)) {
        Touch(game->GetHost());
        Touch(game);
        StartGame(*game);
    }
    SendGame(context, game);
}

// The line goes to the game in which the sender sits, whatever game the request names. Neither is
// touched here, so chatting does not replace keep.
void ServerLobby::ReceiveChat(WebContext& context) {
    const Player player = Requester(context);
    const Game game = SeatOf(player);
    if (const auto chat = engine::FromJson<ChatMsg>(context.data)) {
        const std::string why = engine::WhyNotShownText(chat->text, "A chat line", kLongestText);
        if (!why.empty()) return context.SendError(why);
        if (game) game->AddChat({player->username, chat->text});  // whatever name it claims
    }
    SendGame(context, game);
}

void ServerLobby::ReceiveKeep(WebContext& context) {
    const Player player = Requester(context);
    Touch(player);
    // One seated client that sends this is enough to keep the whole game. Without a game the call
    // does nothing.
    Touch(GetGame(player->game_id));
    context.SendResponse();
}

}  // namespace Tarnwire
