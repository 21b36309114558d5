/*
 * Starts, joins and reloads real game sessions across simulated devices. Starting a session puts
 * the device in use, makes sure it has a network manager, and records a seat with its user name
 * and character. Waiting then runs all devices until those in the game agree that everyone is
 * ready. The seats are what a reload works from: it saves on the host, restarts the devices and
 * replays the same starts. Assets are remembered as well, so that devices added later receive
 * them.
 */
#include "support/game.h"

#include <stdexcept>

#include "core/the_game.h"
#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "net/objects/s_network_object.h"
#include "net/the_network.h"

namespace test {

using Tarnwire::TheNetwork;
using Thistlewake::TheGame;

namespace {

/// What a menu scene does for the game: it brings the network manager and the game's rules.
TheNetwork& EnsureNetwork() {
    // Acts on the device in use, so callers switch to theirs first. A restarted runtime has no
    // manager yet and gets a new one here.
    if (!TheNetwork::Get()) {
        engine::Instantiate(engine::Load<engine::ObjectTemplate>("templates/managers/network"));
    }
    return *TheNetwork::Get();
}

/// The network manager of a device that is in a game, or none.
TheNetwork* ActiveNetwork(Device& device) {
    TheNetwork* network = device.IsOn() && !device.frozen ? device(TheNetwork::Get) : nullptr;
    return network && network->IsActive() ? network : nullptr;
}

}  // namespace

Game::Game(engine::LinkConditions conditions, std::uint64_t seed)
    : NetworkedDevices(conditions, seed) {
    onStart.Subscribe([this](Device& device) {
        // Also runs at a restart, writing the files again in their original order, so the last
        // version of a path wins.
        for (const auto& [path, json] : assets) device.WriteAsset(path, json);
    });
}

void Game::WriteAsset(std::string path, std::string json) {
    for (const auto& device : All()) device->WriteAsset(path, json);
    assets.emplace_back(std::move(path), std::move(json));
}

std::string Game::Stage(std::string_view children, std::string name) {
    // `children` must be a JSON object, "{}" for none. Using a name again overwrites the earlier
    // scene.
    WriteAsset("scenes/" + name,
               engine::Format(R"({{"extends": "scenes/Blank", "children": {}}})", children));
    return name;
}

Device& Game::Host(const std::string& scene, const std::string& character) {
    Device& device = Add();
    StartHosting(device, scene, character);
    WaitUntilReady();
    return device;
}

Device& Game::Join(const std::string& character) {
    Device& device = Add();
    StartJoining(device, engine::Format("guest{}", guests.size() + 1), character);
    WaitUntilReady();
    // The wait ignores devices without an active network, so it would also succeed for a guest
    // that was refused.
    if (!ActiveNetwork(device)) throw std::runtime_error(device.name + " was not let in");
    return device;
}

Device& Game::Serve(std::vector<std::string> arguments) {
    Device& device = Add(std::move(arguments));
    engine::Scene::Current().LoadNow("Server");
    Step(3);
    return device;
}

void Game::StartHosting(Device& device, const std::string& scene, const std::string& character) {
    host = {&device.Use(), "host", character};
    TheNetwork& network = EnsureNetwork();
    network.SetConnectionData(character, false);
    network.HostGame(host.username, kPort);
    if (!TheGame::NewOrLoad(kWorld, scene, character)) {
        throw std::runtime_error(device.name + " could not open its world");
    }
}

void Game::StartJoining(Device& device, const std::string& username, const std::string& character,
                        bool send_world) {
    // A device that joins again gives up its old seat, so it is listed once, at the end.
    std::erase_if(guests, [&](const Seat& seat) { return seat.device == &device; });
    guests.push_back({&device.Use(), username, character});
    TheNetwork& network = EnsureNetwork();
    network.SetConnectionData(character, send_world);
    network.JoinGame(username, "127.0.0.1", kPort);
}

// The first pass collects the player objects that any active peer knows; the second demands that
// every active peer has them all. If the host knows two players and the guest only itself, the
// first pass may succeed but the second fails. An id found on several peers is merely looked up
// again. With no active device the answer is true.
bool Game::IsEveryoneReady() const {
    std::vector<std::uint64_t> player_objects;
    for (const auto& device : All()) {
        const TheNetwork* network = ActiveNetwork(*device);
        if (!network) continue;
        if (!network->IsReady()) return false;
        for (const auto& [id, client] : network->GetClientsData()) {
            if (client.state != Tarnwire::ClientState::Ready) return false;
            if (const auto* player = network->GetPlayerObject(id)) {
                player_objects.push_back(player->NetworkId());
            }
        }
    }
    for (const auto& device : All()) {
        const TheNetwork* network = ActiveNetwork(*device);
        for (const std::uint64_t id : player_objects) {
            if (network && !(*device)([&] { return network->GetNetworkObject(id); })) return false;
        }
    }
    return true;
}

void Game::WaitUntilReady() {
    if (!RunUntil([this] { return IsEveryoneReady(); }, 60)) {
        throw std::runtime_error("the game did not get ready; set THISTLEWAKE_TEST_LOG to see why");
    }
    Step();  // so that what was spawned has begun
}

void Game::SaveAndReload() {
    // Copied because StartHosting assigns `host` anew.
    const Seat saver = host;
    if (!saver.device || !(*saver.device)([] { return TheGame::Get()->Save(kWorld); })) {
        throw std::runtime_error("the host could not save");
    }
    // A copy, since StartJoining erases from and appends to `guests` during the loop below. Who is
    // present must be settled before the restarts, which end the active networks.
    std::vector<Seat> present = guests;
    std::erase_if(present, [](const Seat& seat) { return !ActiveNetwork(*seat.device); });
    for (const Seat& guest : present) guest.device->Restart();

    saver.device->Restart();
    StartHosting(*saver.device, "", saver.character);
    WaitUntilReady();
    for (const Seat& guest : present) {  // one by one, so that each gets the same id again
        StartJoining(*guest.device, guest.username, guest.character);
        WaitUntilReady();
    }
    // The last guest to join would otherwise stay in use.
    saver.device->Use();
}

}  // namespace test
