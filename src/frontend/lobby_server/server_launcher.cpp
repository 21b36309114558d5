#include "frontend/lobby_server/server_launcher.h"

#include <system_error>

#include "engine/os/files.h"
#include "engine/os/folders.h"
#include "frontend/lobby_server/lobby_settings.h"
#include "net/lobby_records.h"

namespace Tarnwire {
namespace {

constexpr float kSweepInterval = 1;

struct DebugSwitch {
    bool on = false;
};

}  // namespace

REGISTER_TYPE(ServerLauncher);

bool& ServerLauncher::debug() {
    return engine::Local<DebugSwitch>().on;
}

void ServerLauncher::OnCreate() {
    engine::Instance<ServerLauncher>() = this;
}

void ServerLauncher::OnBegin() {
    if (LobbySettings().lobby_game_type != ServerType::DedicatedServer) return;
    if (const std::string path = GetExePath(); !engine::FileExists(path)) {
        engine::LogError("Game Server can't be found, Lobby won't be able to start it: {}", path);
    }
}

void ServerLauncher::OnFrame() {
    for (const auto& [id, game] : exec_games) LogOutput(game);
    timer += engine::FrameTime();
    if (timer <= kSweepInterval) return;
    timer = 0;
    SlowUpdate();
}

void ServerLauncher::SlowUpdate() {
    std::vector<std::string> remove_list;
    for (const auto& [id, game] : exec_games) {
        if (!game.process || game.process->HasExited()) remove_list.push_back(id);
    }
    for (const std::string& id : remove_list) {
        exec_games.erase(id);
        onServerEnd.Raise(id);
    }
}

void ServerLauncher::StartGame(const LobbyGame* game) {
    if (!game) return;
    exec_games.erase(game->game_id);  // which waits for its process to let go of the port
    ExecGame& record = exec_games[game->game_id];
    record = {game->game_id, game->server_url, game->server_port, game->save, game->scene};
    StartExec(record);
}

void ServerLauncher::StopGame(const std::string& game_id) {
    const ExecGame* game = GetGame(game_id);
    if (game && game->process) game->process->Terminate();
}

void ServerLauncher::StopAllGames() {
    for (const auto& [id, game] : exec_games) StopGame(id);
}

void ServerLauncher::StartExec(ExecGame& game) {
    const std::string path = GetExePath();
    if (!engine::FileExists(path)) {
        return engine::LogError("Can't find game server executable: {}", path);
    }
    if (game.process) return;

    const engine::ProcessOptions options{.arguments = GetArguments(game),
                                         .capture_output = debug()};
    std::string starting = "Starting Game: " + game.game_id + "\n";
    for (const std::string& argument : options.arguments) starting += argument + " ";
    engine::LogInfo("{}", engine::Trim(starting));
    try {
        game.process = std::make_unique<engine::Process>(path, options);
    } catch (const std::system_error& error) {
        return engine::LogError("Can't start the game server: {}", error.what());
    }
    onServerStart.Raise(game.game_id);
}

ExecGame* ServerLauncher::GetGame(const std::string& game_id) {
    const auto found = exec_games.find(game_id);
    return found == exec_games.end() ? nullptr : &found->second;
}

std::vector<std::string> ServerLauncher::GetArguments(const ExecGame& game) {
    std::vector<std::string> arguments{"-batchmode", "-nographics"};
    const auto add_quoted = [&](std::string_view option, const std::string& value) {
        if (!value.empty()) arguments.push_back(engine::Format("{}\"{}\"", option, value));
    };
    if (!game.game_id.empty()) arguments.push_back("-game=" + game.game_id);
    add_quoted("-url=", game.url);
    if (game.port != 0) arguments.push_back(engine::Format("-port={}", game.port));
    add_quoted("-scene=", game.scene);
    add_quoted("-save=", game.save);
    arguments.insert(arguments.end(), {"-permanent=false", "-wait=true"});
    return arguments;
}

std::string ServerLauncher::GetExePath() {
    const std::string& setting = GetExePathSetting();
    if (setting.starts_with("..")) return engine::JoinPath(engine::ProgramFolder(), setting);
    if (setting.starts_with("./"))
        return engine::JoinPath(engine::ProgramFolder(), setting.substr(2));
    return setting;
}

const std::string& ServerLauncher::GetExePathSetting() {
    return LobbySettings().game_path_linux;
}

void ServerLauncher::LogOutput(const ExecGame& game) {
    if (!game.process) return;
    for (const std::string& line : game.process->ReadOutputLines()) ReceiveOutput(line);
    for (const std::string& line : game.process->ReadErrorLines()) ReceiveError(line);
}

void ServerLauncher::ReceiveOutput(const std::string& line) {
    if (!line.empty()) engine::LogInfo("{}", line);
}

}  // namespace Tarnwire
