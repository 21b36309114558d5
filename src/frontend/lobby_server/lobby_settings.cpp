/*
 * Gathers the lobby server's settings from a data file and lets the command line override them.
 * Overridden does both while it is constructed, and the three getters at the end hand out
 * references into it through engine::Local. A server type or port range of the wrong form throws
 * std::invalid_argument out of that constructor.
 */
#include "frontend/lobby_server/lobby_settings.h"

#include <stdexcept>

#include "engine/os/command_line.h"
#include "engine/scene/runtime.h"
#include "net/lobby_records.h"

namespace Tarnwire {
namespace {

/// Far above what a lobby's memory is meant for, but still a number that a typo gets refused by.
constexpr long long kMostClientsAllowed = 1'000'000;

ServerType ReadType(const std::string& text) {
    if (text == "dedicated") return ServerType::DedicatedServer;
    if (text == "relay") return ServerType::RelayServer;
    throw std::invalid_argument("-type= takes dedicated or relay");
}

void ReadPortRange(const std::string& text, NetworkData& data) {
    const std::vector<std::string_view> ends = engine::Split(text, '-');
    // A single number is a range of its own: "7700" has the same first and last piece, so both
    // ends become 7700.
    data.game_port_min = engine::ParseNumber<uint16_t>(ends.front()).value_or(0);
    data.game_port_max = engine::ParseNumber<uint16_t>(ends.back()).value_or(0);
    // 0 also stands for a piece that did not parse, so "7700-x" ends here just as a real port 0
    // does. More than two pieces, as in "1-2-3", are refused as well.
    if (ends.size() > 2 || data.game_port_min == 0 || data.game_port_max == 0) {
        throw std::invalid_argument("-game-ports= takes a range such as 7700-7799");
    }
    if (data.game_port_min > data.game_port_max) {
        throw std::invalid_argument(
            engine::Format("-game-ports={} runs backwards: give the lowest port first, as in {}-{}",
                           text, data.game_port_max, data.game_port_min));
    }
}

struct Overridden {
    Overridden() {
        // The member initialisers below run before this body, so `data` already holds the file's
        // values when the options are read, and an option that is not given leaves them alone.
        const engine::CommandLine line(engine::Runtime::Current().options.arguments);
        data.lobby_port = line.Number("port", 0, UINT16_MAX).value_or(data.lobby_port);
        data.lobby_url = line.Text("url").value_or(data.lobby_url);
        if (const auto type = line.Text("type")) data.lobby_game_type = ReadType(*type);
        if (const auto range = line.Text("game-ports")) ReadPortRange(*range, data);
        listen = line.Text("listen").value_or("");
        bounds.most_clients =
            line.Number("most-clients", 1, kMostClientsAllowed).value_or(bounds.most_clients);
        bounds.clients_per_address = line.Number("clients-per-address", 1, kMostClientsAllowed)
                                         .value_or(bounds.clients_per_address);
        bounds.seats_per_address = line.Number("seats-per-address", 1, LobbyGame::kMostPlayers)
                                       .value_or(bounds.seats_per_address);
        bounds.games_per_address = line.Number("games-per-address", 1, kMostClientsAllowed)
                                       .value_or(bounds.games_per_address);
    }

    NetworkData data = engine::Load<NetworkData>("data/network");
    std::string listen;
    LobbyBounds bounds;
};

}  // namespace

const NetworkData& LobbySettings() {
    return engine::Local<Overridden>().data;
}

const std::string& LobbyListenAddress() {
    return engine::Local<Overridden>().listen;
}

const LobbyBounds& GetLobbyBounds() {
    return engine::Local<Overridden>().bounds;
}

}  // namespace Tarnwire
