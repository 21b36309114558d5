#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/save/save_system.h"
#include "engine/scene/component.h"

namespace Tarnwire {

struct LobbyGame;

/// Turns the program into a dedicated game server, set up by its command line. It outlasts scene
/// changes, and saves the world when the program quits.
class ServerGame : public engine::Component {
public:
    std::string game_id;            ///< In the lobby.
    std::string url = "127.0.0.1";  ///< Where clients reach this server.
    std::uint16_t port = 7700;
    std::string save;             ///< Made up when not given.
    std::string scene = "Wilds";  ///< Of a new world.
    /// Whether it goes on without clients.
    bool permanent = true;
    /// Whether it takes its world from the first client.
    bool wait_save = true;

    static ServerGame* Get() { return engine::Instance<ServerGame>(); }

    void Describe(engine::Fields& fields) override;
    void LoadArguments();

    /// It could not start with these options, or while another program had its world open, or
    /// it could not save. The log says why.
    bool HasFailed() const { return failed; }

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;

    void ReadArgument(std::string_view argument);
    bool CheckOptions() const;
    std::shared_ptr<LobbyGame> MakeLobbyGame() const;
    void SaveWorld();

    /// The world of `save`, for as long as the server runs.
    std::shared_ptr<const Thistlewake::SaveSystem::WorldLock> world_hold;
    float inactive_timer = 0;
    bool save_is_made_up = false;
    bool failed = false;
};

}  // namespace Tarnwire
