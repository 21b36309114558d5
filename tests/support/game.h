#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/simulated_network.h"

namespace test {

/// A game as it is played: real scenes, rules and saves, on devices in one simulated network.
///
///     test::Game game;  // or game(test::kBadLink)
///     auto& host = game.Host(game.Stage(R"({"Oak": {"extends": "templates/nature/oak"}})"));
///     auto& guest = game.Join("bram");
///     guest([] { ... });
///     game.Run(2);
///     game.SaveAndReload();
///
/// Whatever starts a device leaves that device in use. A wait that is in vain throws.
class Game : public NetworkedDevices {
public:
    /// The name of the world that `Host` plays.
    static constexpr char kWorld[] = "test";
    static constexpr std::uint16_t kPort = 7700;

    explicit Game(engine::LinkConditions conditions = {}, std::uint64_t seed = 1);

    /// Gives every device, present or to come, one more asset. Data assets are listed once, when a
    /// device starts its first scene.
    void WriteAsset(std::string path, std::string json);
    /// Writes a scene that is `Blank` with these children added or changed, and gives its name.
    std::string Stage(std::string_view children, std::string name = "Stage");

    /// A new device hosts a new world, and is ready.
    Device& Host(const std::string& scene = "Blank", const std::string& character = "");
    /// A new device joins, as "guest1", "guest2" and so on, and everyone is ready.
    Device& Join(const std::string& character = "");
    /// A new device is a dedicated server with this command line. It has had its first frames.
    Device& Serve(std::vector<std::string> arguments = {"-save=test", "-wait=false",
                                                        "-scene=Blank"});

    // The same in steps, for a device that the test prepares or a start that may fail.
    /// Loads the device's saved `kWorld`, if it has one.
    void StartHosting(Device& device, const std::string& scene = "Blank",
                      const std::string& character = "");
    void StartJoining(Device& device, const std::string& username,
                      const std::string& character = "", bool send_world = false);
    /// Runs until every device in the game is ready and sees every player's object. Call it after
    /// a change of scene, too.
    void WaitUntilReady();

    /// The host saves, every device is restarted, the host loads its world and the guests join
    /// again. No pointer or `Ref` into a device outlives this. Leaves the host in use.
    void SaveAndReload();

private:
    struct Seat {
        Device* device;
        std::string username;
        std::string character;
    };

    bool IsEveryoneReady() const;

    std::vector<std::pair<std::string, std::string>> assets;
    Seat host{};
    std::vector<Seat> guests;
};

}  // namespace test
