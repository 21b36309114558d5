/*
 * Brings the clients of a network game into the server's scene. LoadScene gives each change a
 * number and sends it with the scene's name; a client then waits at the gate, loads in Update, and
 * answers with the same number from OnSceneLoaded. The server starts its own load at once, and
 * raises onLoadCompleted for itself and for a client whose answer matches the latest change.
 */
#include "engine/multiplayer/network_scene_manager.h"

#include "engine/base/log.h"
#include "engine/multiplayer/network_manager.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

constexpr std::string_view kLoad = "#load";      // the change's number, then the scene's name
constexpr std::string_view kLoaded = "#loaded";  // the change's number
constexpr size_t kMaxBodySize = 1024;

}  // namespace

NetworkSceneManager::NetworkSceneManager(NetworkManager& network) : network(network) {
    Scene::Current().onLoaded.Subscribe([this](const std::string& name) { OnSceneLoaded(name); });
}

bool NetworkSceneManager::LoadScene(const std::string& name) {
    if (!network.IsServer() || !Scene::Current().Load(name)) return false;
    stage = Stage::Loading;
    target = name;
    ++change;
    for (const uint64_t client_id : network.ConnectedClientIds()) {
        if (client_id != NetworkManager::kServerId) SendLoad(client_id);
    }
    onLoadStarted.Raise(NetworkManager::kServerId, name);
    return true;
}

// Must run after the manager has set its role, since Listen does nothing while no game is active.
void NetworkSceneManager::Start() {
    stage = Stage::Idle;
    loading_clients.clear();
    unreached.clear();
    if (network.IsServer()) {
        network.Listen(kLoaded, [this](uint64_t sender, BufferReader& reader) {
            ReceiveLoaded(sender, reader);
        });
    } else {
        network.Listen(kLoad, [this](uint64_t, BufferReader& reader) { ReceiveLoad(reader); });
    }
}

void NetworkSceneManager::Admit(uint64_t client_id) {
    loading_clients.erase(client_id);  // ids are used again
    if (!SharedScene().empty()) SendLoad(client_id);
}

void NetworkSceneManager::Update() {
    if (stage != Stage::AtGate || !network.IsActive() || !gate.Ask().value_or(true)) return;
    stage = Stage::Loading;
    if (mayEnter.Ask(target).value_or(true) && Scene::Current().Load(target)) return;
    // Staying would leave this peer in a scene that the server no longer plays.
    LogWarning("Left the server, which sent this peer to \"{}\"", target);
    // Set before Disconnect, so that a handler of onClientDisconnected already finds it.
    unreached = target;
    network.Disconnect(NetworkManager::kServerId);
}

void NetworkSceneManager::SendLoad(uint64_t client_id) {
    BufferWriter body(0, kMaxBodySize);
    body.Write(change);
    body.WriteString(SharedScene());
    loading_clients.insert(client_id);
    network.Send(kLoad, client_id, body.Data(), DeliveryMode::Reliable);
}

void NetworkSceneManager::ReceiveLoad(BufferReader& reader) {
    if (reader.Length() > kMaxBodySize) return;
    // Both values are read before a member changes, so a body that throws leaves the change under
    // way as it was.
    const auto number = reader.Read<uint32_t>();
    const std::string name = reader.ReadString();
    change = number;
    target = name;
    // A load still running for an earlier change no longer counts, as OnSceneLoaded acts only in
    // the Loading stage.
    stage = Stage::AtGate;
    onLoadStarted.Raise(network.LocalClientId(), name);
}

void NetworkSceneManager::ReceiveLoaded(uint64_t sender, BufferReader& reader) {
    // With change at 3, a late answer to 2 is ignored and leaves the client in loading_clients; a
    // repeated 3 finds nothing to erase.
    if (reader.Read<uint32_t>() != change || !loading_clients.erase(sender)) return;
    onLoadCompleted.Raise(sender, SharedScene());
}

void NetworkSceneManager::OnSceneLoaded(const std::string& name) {
    // A new scene's OnCreate may already have asked for the next one.
    const bool arrived = name == target && !Scene::Current().IsLoading();
    if (stage != Stage::Loading || !network.IsActive() || !arrived) return;
    stage = Stage::Idle;
    if (!network.IsServer()) {
        BufferWriter body(0, kMaxBodySize);
        body.Write(change);
        network.Send(kLoaded, NetworkManager::kServerId, body.Data(), DeliveryMode::Reliable);
    }
    onLoadCompleted.Raise(network.LocalClientId(), name);
}

// While a change is under way this is the scene being loaded, so a client admitted meanwhile is
// sent straight there.
const std::string& NetworkSceneManager::SharedScene() const {
    return stage == Stage::Idle ? Scene::Current().Name() : target;
}

}  // namespace engine
