#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
    /// Seconds since it was asked to stop; none while it has not been.
    std::optional<float> stopping;
    /// The last error that the server logged, or why it could not be started.
    std::string last_error;
};

/// Runs a game-server process for each dedicated game of the lobby, and notices when it ends.
class ServerLauncher : public engine::Component {
public:
    /// Raised with the game's id.
    engine::Event<const std::string&> onServerStart;
    /// Raised with the game's id and, when the server ended by itself and not for want of players,
    /// why. Its process has ended and been collected, so its port is free. The end is also told of
    /// a game whose process never started.
    engine::Event<const std::string&, const std::string&> onServerEnd;

    static ServerLauncher* Get() { return engine::Instance<ServerLauncher>(); }
    /// Whether what the servers print is logged.
    static bool& debug();

    /// A server that runs this game already is stopped first.
    void StartGame(const LobbyGame* game);
    /// Asks the server to save and stop, and kills it when it has not within a few seconds. Its
    /// end is told when it has ended.
    void StopGame(const std::string& game_id);
    void StopAllGames();
    /// Whether a server of ours may still hold `port`: it has not ended, or not been collected.
    bool HoldsPort(uint16_t port) const;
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
    void OnEnd() override;

    void SlowUpdate();
    static void ReadOutput(ExecGame& game);
    static void ReceiveOutput(const std::string& line);
    static void ReceiveError(const std::string& line) { ReceiveOutput(line); }

    std::map<std::string, ExecGame> exec_games;
    float timer = 0;
};

}  // namespace Tarnwire
