/*
 * Lists the fields by which the lobby's records are read and written, and keeps the players and
 * chats of a game. The look-ups and removals by client id and by name share two templates that
 * take a pointer to the field to compare. Player records are shared pointers, so the `game_id`
 * that joining sets and leaving clears is seen by whoever else holds the record.
 */
#include "net/lobby_records.h"

namespace Tarnwire {
namespace {

using Players = std::vector<std::shared_ptr<LobbyPlayer>>;

// Scans in list order and returns the first match, or null when nothing matches or the list is
// empty. The list must hold no null pointers, since each entry is dereferenced unchecked.
template <class Key>
std::shared_ptr<LobbyPlayer> FindBy(const Players& players, Key LobbyPlayer::*field,
                                    const Key& key) {
    for (const auto& player : players) {
        if ((*player).*field == key) return player;
    }
    return nullptr;
}

/// The record is shared with the lobby's table, so it keeps naming a game that it is still in.
template <class Key>
void RemoveBy(Players& players, Key LobbyPlayer::*field, const Key& key,
              const std::string& game_id) {
    std::erase_if(players, [&](const auto& player) {
        if ((*player).*field != key) return false;
        // A player who has moved from game "A" to "B" before "A" drops him keeps "B"; clearing
        // without this test would take him out of his new game.
        if (player->game_id == game_id) player->game_id.clear();
        return true;
    });
}

}  // namespace

void LobbyPlayer::Describe(engine::Fields& fields) {
    fields("client_id", client_id);
    fields("username", username);
    fields("game_id", game_id);
    fields("character", character);
    fields("last_update", last_update);
}

void ChatMsg::Describe(engine::Fields& fields) {
    fields("username", username);
    fields("text", text);
}

void LobbyGame::Describe(engine::Fields& fields) {
    fields("type", type);
    fields("game_id", game_id);
    fields("server_url", server_url);
    fields("server_port", server_port);
    fields("state", state);
    fields("last_update", last_update);
    fields("scene", scene);
    fields("save", save);
    fields("title", title);
    fields("join_code", join_code);
    fields("chats", chats);
    fields("players", players);
    fields("players_max", players_max);
    fields("player_count", player_count);
}

void GameRefresh::Describe(engine::Fields& fields) {
    fields("valid", valid);
    fields("game", game);
}

void CreateGameData::Describe(engine::Fields& fields) {
    fields("title", title);
    fields("nickName", nickName);
    fields("scene", scene);
    fields("savefile", savefile);
    fields("host_ip", host_ip);
    fields("join_code", join_code);
    fields("players_max", players_max);
}

std::shared_ptr<LobbyPlayer> LobbyGame::GetPlayer(uint64_t client_id) const {
    return FindBy(players, &LobbyPlayer::client_id, client_id);
}

std::shared_ptr<LobbyPlayer> LobbyGame::GetPlayer(const std::string& username) const {
    return FindBy(players, &LobbyPlayer::username, username);
}

// `player` must not be null. The id test comes first, so a repeated join changes neither the order
// nor the host. Removing a namesake who stood first makes the next player the host, as the
// newcomer goes to the end.
void LobbyGame::AddPlayer(std::shared_ptr<LobbyPlayer> player) {
    if (HasPlayer(player->client_id)) return;
    RemovePlayer(player->username);
    player->game_id = game_id;
    players.push_back(std::move(player));
}

void LobbyGame::RemovePlayer(uint64_t client_id) {
    RemoveBy(players, &LobbyPlayer::client_id, client_id, game_id);
}

// The name is a copy, so a caller may pass the username of the very record that the erase
// destroys.
void LobbyGame::RemovePlayer(std::string username) {
    RemoveBy(players, &LobbyPlayer::username, username, game_id);
}

void LobbyGame::AddChat(ChatMsg chat) {
    chats.push_back(std::move(chat));
    // The size test keeps `end() - kMaxChats` inside the vector. With 21 chats it points at the
    // second, so one goes; a list of 25 that gets one more loses its oldest 6.
    if (chats.size() > kMaxChats) chats.erase(chats.begin(), chats.end() - kMaxChats);
}

}  // namespace Tarnwire
