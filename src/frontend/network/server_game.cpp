/*
 * Runs a dedicated server from the command line. OnBegin reads the options, checks them, takes
 * hold of the world and only then opens the server, and it quits the program when one of these
 * steps fails. OnFrame measures how long the server has been without clients and quits when that
 * is too long, unless the server is permanent. Quitting saves the world, and `failed` records a
 * start or a last save that went wrong.
 */
#include "frontend/network/server_game.h"

#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "core/scene/scene_nav.h"
#include "core/the_game.h"
#include "engine/os/command_line.h"
#include "engine/os/program.h"
#include "net/lobby_records.h"
#include "net/network_ids.h"
#include "net/the_network.h"

namespace Tarnwire {

using Thistlewake::SaveData;
using Thistlewake::TheGame;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr float kIdleSecondsToQuit = 30;

bool IsTrue(std::string_view text) {
    // Case and outer spaces do not matter, but other words, such as "yes" or "1", count as false.
    return engine::ToLower(engine::Trim(text)) == "true";
}

}  // namespace

REGISTER_TYPE(ServerGame);

void ServerGame::Describe(engine::Fields& fields) {
    fields("game_id", game_id);
    fields("url", url);
    fields("port", port);
    fields("save", save);
    fields("scene", scene);
    fields("permanent", permanent);
    fields("wait_save", wait_save);
}

void ServerGame::OnCreate() {
    engine::Instance<ServerGame>() = this;
}

void ServerGame::OnBegin() {
    TheNetwork& network = *TheNetwork::Get();
    if (network.IsActive()) return;
    engine::SetTargetFrameRate(kFramesPerSecond);
    LoadArguments();
    // A change of scene would otherwise end this component, and the idle count in OnFrame with it.
    Object().KeepAcrossScenes();
    // Noted before the next line fills in a name, because SaveWorld must still tell a made-up name
    // from a given one.
    save_is_made_up = save.empty();
    if (save_is_made_up) save = NetworkTool::GenerateRandomID(9, 15);

    engine::Runtime& runtime = engine::Runtime::Current();
    failed = !CheckOptions();
    if (failed) return runtime.Quit();
    // Before the world is read: another server may be playing it, and would write over this one;
    // and a world that cannot be written here would lose its players' session at the stop.
    const Thistlewake::SaveSystem::WorldHold hold = SaveData::HoldForWriting(save);
    if (!hold) {
        if (hold.elsewhere) {
            engine::LogError(
                "{} is open in another program, which writes it. Stop that one first, or give "
                "-save= another name.",
                save);
        } else {
            engine::LogError("{} cannot be played here. {}", save, hold.why_not);
        }
        failed = true;
        return runtime.Quit();
    }
    // The local hold ends with this function, and the member keeps the lock beyond it.
    world_hold = hold.lock;
    // Subscribed only once the world is held, so that a start refused above writes nothing when it
    // quits.
    runtime.onQuit.Subscribe(*this, &ServerGame::SaveWorld);

    network.SetLobbyGame(MakeLobbyGame());
    network.CreateGameServer(port);
    network.SetWorldReceived(!wait_save);
    // The log says why. Staying would hold the world's lock, and tell a lobby that it plays.
    failed = !network.IsServer();
    if (failed) runtime.Quit();
}

void ServerGame::OnFrame() {
    const TheNetwork& network = *TheNetwork::Get();
    if (network.IsClient()) return;
    // A single client sets the count back to zero, so it takes more than 30 unbroken seconds
    // without one to quit. The wait for the first client counts too.
    inactive_timer = network.CountClients() > 0 ? 0 : inactive_timer + engine::FrameTime();
    if (!permanent && inactive_timer > kIdleSecondsToQuit) engine::Runtime::Current().Quit();
}

void ServerGame::LoadArguments() {
    const std::vector<std::string>& arguments = engine::Runtime::Current().options.arguments;
    std::string line;
    for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + argument;
    engine::LogInfo("Server Starting:\n{}", line);
    for (const std::string& argument : arguments) ReadArgument(argument);
}

void ServerGame::ReadArgument(std::string_view argument) {
    // Without a "=", find returns npos, and adding 1 wraps it to 0, so the option is empty and the
    // argument is passed over. "-port=7000" splits into "-port=" and "7000".
    const std::string_view option = argument.substr(0, argument.find('=') + 1);
    if (option.empty()) return;
    const std::string value(argument.substr(option.size()));  // as given, "=" and all
    if (option == "-game=") game_id = value;
    if (option == "-url=") url = engine::TrimQuotes(value);
    if (option == "-scene=") scene = engine::TrimQuotes(value);
    if (option == "-save=") save = engine::TrimQuotes(value);
    // A value that does not parse as a 16-bit number leaves the port as it was.
    if (option == "-port=") port = engine::ParseNumber<std::uint16_t>(value).value_or(port);
    if (option == "-permanent=") permanent = IsTrue(value);
    if (option == "-wait=") wait_save = IsTrue(value);
}

bool ServerGame::CheckOptions() const {
    // Now, not at the first save, so that no session is played in vain.
    if (const std::string why = Thistlewake::SaveSystem::WhyNotAWorldName(save); !why.empty()) {
        engine::LogError("{} Give -save= another name.", why);
        return false;
    }
    if (!Thistlewake::SceneNav::DoSceneExist(scene)) {
        engine::LogError("There is no scene \"{}\"", scene);
        return false;
    }
    return true;
}

std::shared_ptr<LobbyGame> ServerGame::MakeLobbyGame() const {
    auto game = std::make_shared<LobbyGame>(ServerType::DedicatedServer, game_id);
    game->server_url = url;
    game->server_port = port;
    game->scene = scene;
    game->save = save;
    return game;
}

void ServerGame::SaveWorld() {
    // The program may quit before a world has been loaded.
    if (!SaveData::IsLoaded()) return;
    if (save_is_made_up && SaveData::Get()->IsNewGame()) return;  // nobody named it; it never ran
    failed = !TheGame::SaveBeforeExit();
}

}  // namespace Tarnwire
