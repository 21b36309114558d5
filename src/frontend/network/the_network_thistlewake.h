#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "net/network_types.h"

namespace engine {
class BufferReader;
class BufferWriter;
}  // namespace engine

namespace Tarnwire {
class NetworkMessaging;
}

namespace Thistlewake {

class SaveData;

/// The game's rules for the network manager: who may join, how the world and a guest's own player
/// travel, and where and as whom players appear. It lives on the manager's object.
class TheNetworkThistlewake : public engine::Component {
public:
    static TheNetworkThistlewake* Get();

    static bool IsServer();
    static bool IsClient();
    static std::uint64_t ServerID();
    static Tarnwire::NetworkMessaging& Messaging();

    /// The player `localPlayerId` of `saveData` with their inventories, encoded to be filed under
    /// `networkPlayerId`. Empty without a save.
    static std::vector<std::uint8_t> SerializeLastSaveData(SaveData* saveData, int networkPlayerId,
                                                           int localPlayerId);
    /// What a guest who came as `user` is told when a host has turned it away.
    static std::string WhyTurnedAway(Tarnwire::Refusal refusal, const std::string& user);

private:
    void OnCreate() override;
    void OnBegin() override;

    Tarnwire::Refusal CheckApprove(std::uint64_t client_id, const std::string& username) const;
    bool CheckReady() const;
    void OnConnect();

    void OnSendWorld(engine::BufferWriter& writer) const;
    void OnReceiveWorld(engine::BufferReader& reader);
    void OnUpdateWorld(std::uint64_t client_id, engine::BufferReader& reader) const;
    void OnSaveWorldLocal(std::uint64_t client_id, engine::BufferReader& reader) const;
    void OnReceiveSave(std::uint64_t client_id, const std::string& file) const;

    std::string FindScene() const;
    engine::Vec3 FindPlayerSpawnPos(std::uint64_t client_id) const;
    const engine::ObjectTemplate* FindPlayerTemplate(std::uint64_t client_id) const;
    void OnSpawnPlayer(std::uint64_t client_id) const;

    /// The loaded world came from the server, and is not some save of this device's own.
    bool has_servers_world = false;
};

}  // namespace Thistlewake
