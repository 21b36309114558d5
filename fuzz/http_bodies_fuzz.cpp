#include <cstdio>
#include <cstdlib>

#include "engine/scene/scene.h"
#include "frontend/lobby_server/server_lobby.h"
#include "net/web/web_server.h"
#include "services/service_api.h"
#include "support/device.h"

namespace {

using namespace services;
using namespace Tarnwire;

/// A store of its own for each run: its readers and its writer share one file.
std::string FreshStore() {
    static const test::TempFolder folder;
    const std::string path = folder / "cloud.sqlite";
    for (const char* end : {"", "-wal", "-shm"}) std::remove((path + end).c_str());
    return path;
}

/// From a user who has signed in. An exception that is no refusal ends the run.
void AskServices(const std::string& body) {
    RoomTable rooms;
    CloudStore cloud(FreshStore());
    const ServiceApi api(rooms, cloud);
    const Credentials user{"user", std::string(64, 'k')};
    cloud.SignIn(user, "", "");
    for (const std::string_view path :
         {kSignInPath, room_paths::kCreate, room_paths::kList, room_paths::kQuery,
          room_paths::kStatus, room_paths::kAllocate, room_paths::kJoinAllocation,
          cloud_paths::kStore, cloud_paths::kList, cloud_paths::kDownload}) {
        api.Answer({"POST", std::string(path), {{{"Authorization", user.ToHeader()}}}, body});
    }
    Credentials::FromHeader(body);
}

/// From a guest in another player's game, whose id must never come back.
void AskLobby(const std::string& body) {
    static test::Devices& devices =
        *new test::Devices;  // a lobby is too slow to start for each run
    if (devices.All().empty()) {
        devices.Add({"-port=0"});
        engine::Scene::Current().LoadNow("ServerLobby");
        devices.Step();
    }
    ServerLobby& lobby = *ServerLobby::Get();
    const auto host = std::make_shared<LobbyPlayer>("host", "");
    const auto guest = std::make_shared<LobbyPlayer>("guest", "");
    const auto game = lobby.CreateGame(ServerType::PeerToPeer,
                                       *engine::FromJson<CreateGameData>(R"({"host_ip": "x"})"));
    for (const auto& player : {host, guest}) {
        lobby.CreatePlayer(player);
        lobby.AddPlayerGame(player, game);
    }

    const auto check = [secret = std::to_string(host->client_id)](engine::HttpResponse answer) {
        if (answer.body.find(secret) != answer.body.npos) std::abort();
    };
    for (const std::string path : {"connect", "chat", "refresh", "join", "start", "quit", "create",
                                   "keep", "refresh_list"}) {
        const engine::HttpRequest request{
            "POST", "/" + path, {{{"Authorization", std::to_string(guest->client_id)}}}, body};
        WebContext context = WebContext::Create(std::make_shared<WebExchange>(request, check));
        ServerLobby::Server()->TriggerRequest(path, context);
    }
    devices.frame_time = 1.1;
    devices.Step(ServerLobby::game_expiration + 2);  // which empties it again
}

}  // namespace

// Any body, to every path of the services and of the lobby.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(data, data + size);
    AskServices(body);
    AskLobby(body);
    return 0;
}
