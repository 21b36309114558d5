#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/os/process.h"
#include "engine/scene/component.h"

namespace Tarnwire {

struct LobbyGame;

/// One launched game server.
struct ExecGame {
    std::string game_id;
    std::string url;
    uint16_t port = 0;
    std::string save;
    std::string scene;
    std::unique_ptr<engine::Process> process;  ///< None until it is started.
};

/// Runs a game-server process for each dedicated game of the lobby, and notices when it ends.
class ServerLauncher : public engine::Component {
public:
    /// Raised with the game's id. The end is also told of a game whose process never started.
    engine::Event<const std::string&> onServerStart, onServerEnd;

    static ServerLauncher* Get() { return engine::Instance<ServerLauncher>(); }
    /// Whether the output of servers started from now on is logged.
    static bool& debug();

    /// A server that runs this game already is stopped first.
    void StartGame(const LobbyGame* game);
    /// Asks the server to save and stop. Its end is told when it has.
    void StopGame(const std::string& game_id);
    void StopAllGames();
    void StartExec(ExecGame& game);
    ExecGame* GetGame(const std::string& game_id);

    /// Handed over one by one: no shell reads them.
    static std::vector<std::string> GetArguments(const ExecGame& game);
    /// A setting that begins with "./" or ".." starts from the folder of this program.
    static std::string GetExePath();
    static const std::string& GetExePathSetting();

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;
    void OnEnd() override { StopAllGames(); }

    void SlowUpdate();
    static void LogOutput(const ExecGame& game);
    static void ReceiveOutput(const std::string& line);
    static void ReceiveError(const std::string& line) { ReceiveOutput(line); }

    std::map<std::string, ExecGame> exec_games;
    float timer = 0;
};

}  // namespace Tarnwire
