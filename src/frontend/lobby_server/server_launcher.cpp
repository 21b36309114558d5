#include "frontend/lobby_server/server_launcher.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/os/files.h"
#include "engine/os/folders.h"
#include "frontend/lobby_server/lobby_settings.h"
#include "net/lobby_records.h"

namespace Tarnwire {
namespace {

constexpr float kSweepInterval = 1;
/// That a server asked to stop has to save its world and go, before it is killed.
constexpr float kSecondsToStop = 5;
/// Of a server's last error that is kept to be told.
constexpr size_t kErrorLength = 300;
constexpr std::string_view kErrorLabel = " error: ";

/// Why a server ended by itself, from its log: empty when it was asked to, or when it quit for want
/// of players.
std::string WhyEnded(ExecGame& game) {
    if (!game.process) return game.last_error;  // it never started
    if (game.stopping) return {};
    const int code = game.process->ExitCode().value_or(0);
    if (code == 0) return {};
    if (!game.last_error.empty()) return game.last_error;
    return engine::Format("The game's server stopped with exit code {}.", code);
}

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
    for (auto& [id, game] : exec_games) {
        ReadOutput(game);
        if (game.stopping && (*game.stopping += engine::FrameTime()) > kSecondsToStop) {
            game.process->Kill();  // it hangs: what it has not saved is lost either way
        }
    }
    timer += engine::FrameTime();
    if (timer <= kSweepInterval) return;
    timer = 0;
    SlowUpdate();
}

void ServerLauncher::OnEnd() {
    StopAllGames();
    // They save meanwhile, side by side, and a hung one is given no longer than the others.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(kSecondsToStop);
    for (auto& [id, game] : exec_games) {
        const std::chrono::duration<double> left = deadline - Clock::now();
        if (game.process && !game.process->Wait(std::max(left.count(), 0.0))) {
            game.process->Kill();
        }
    }
}

void ServerLauncher::SlowUpdate() {
    std::vector<std::pair<std::string, std::string>> remove_list;
    for (auto& [id, game] : exec_games) {
        if (game.process && !game.process->HasExited()) continue;
        if (game.process) ReadOutput(game);  // its last words
        remove_list.emplace_back(id, WhyEnded(game));
    }
    for (const auto& [id, why] : remove_list) {
        exec_games.erase(id);
        onServerEnd.Raise(id, why);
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
    ExecGame* game = GetGame(game_id);
    if (!game || !game->process || game->stopping) return;
    game->process->Terminate();
    game->stopping = 0;
}

bool ServerLauncher::HoldsPort(uint16_t port) const {
    return std::ranges::any_of(exec_games, [&](const auto& entry) {
        return entry.second.process && entry.second.port == port;
    });
}

void ServerLauncher::StopAllGames() {
    for (const auto& [id, game] : exec_games) StopGame(id);
}

void ServerLauncher::StartExec(ExecGame& game) {
    const std::string path = GetExePath();
    if (!engine::FileExists(path)) {
        game.last_error = "Can't find game server executable: " + path;
        return engine::LogError("{}", game.last_error);
    }
    if (game.process) return;

    // Its output is read for its errors, and logged only when debugging. When the lobby ends,
    // however it ends, the server is asked to save and stop; so this thread must be the one that
    // lives as long as the lobby: the main one.
    const engine::ProcessOptions options{.arguments = GetArguments(game),
                                         .capture_output = true,
                                         .stops_with_starting_thread = true};
    std::string starting = "Starting Game: " + game.game_id + "\n";
    for (const std::string& argument : options.arguments) starting += argument + " ";
    engine::LogInfo("{}", engine::Trim(starting));
    try {
        game.process = std::make_unique<engine::Process>(path, options);
    } catch (const std::system_error& error) {
        game.last_error = engine::Format("Can't start the game server: {}", error.what());
        return engine::LogError("{}", game.last_error);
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

void ServerLauncher::ReadOutput(ExecGame& game) {
    if (!game.process) return;
    for (const std::string& line : game.process->ReadOutputLines()) ReceiveOutput(line);
    for (const std::string& line : game.process->ReadErrorLines()) {
        if (const size_t label = line.find(kErrorLabel); label != line.npos) {
            game.last_error =
                std::string(engine::Trim(line.substr(label + kErrorLabel.size(), kErrorLength)));
        }
        ReceiveError(line);
    }
}

void ServerLauncher::ReceiveOutput(const std::string& line) {
    if (debug() && !line.empty()) engine::LogInfo("{}", line);
}

}  // namespace Tarnwire
