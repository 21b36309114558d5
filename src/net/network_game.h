#pragma once

#include "engine/scene/component.h"
#include "net/network_types.h"
#include "net/objects/network_spawner.h"

namespace Tarnwire {

class NetworkMessaging;

/// The half of the networking layer that lives and dies with a game scene: it owns the spawner,
/// receives and relays remote actions, and switches objects on and off by distance.
class NetworkGame : public engine::Component {
public:
    static NetworkGame* Get() { return engine::Instance<NetworkGame>(); }

    NetworkSpawner& Spawner() { return spawner; }

    // The network manager's; false or none without one.
    static bool IsServer();
    static bool IsClient();
    static bool IsReady();
    static bool IsOnline();
    static NetworkMessaging* Messaging();

private:
    void OnAttach() override;
    void OnBegin() override;
    void OnFrame() override;
    void OnEnd() override;

    void Listen();
    void TickUpdate();
    void UpdateVisibility();
    void InitLobbyKeep();
    void KeepAliveLobby();
    void ReceiveAction(uint64_t sender, engine::BufferReader& reader);
    void ForwardAction(uint64_t origin, size_t start, engine::BufferReader& reader,
                       DeliveryMode mode);
    void ReceiveSpawnList(uint64_t sender, engine::BufferReader& reader);
    void ReceiveDespawnList(uint64_t sender, engine::BufferReader& reader);

    NetworkSpawner spawner;
    float update_timer = 0;
    float keep_timer = 0;
    /// This peer came through the lobby, which forgets those it does not hear from.
    bool keep_valid = false;
};

}  // namespace Tarnwire
