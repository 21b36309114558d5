#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/multiplayer/udp_transport.h"
#include "services/relay/relay_protocol.h"

namespace services {

/// The room that a peer is in, as the relay last told it.
struct RelayRoomInfo {
    std::vector<RelayPlayer> players;
    Properties custom_properties;
};

/// Carries a game through the relay. Host and guests alike only dial out, so none of them needs an
/// open port. Only the device that created a room can be its server.
class RelayTransport final : public engine::RelayTransport {
public:
    // Raised on the main thread while the game polls, on the host and on the guests.
    engine::Event<TransportId, const RelayRoomInfo&> onConnected;
    engine::Event<const RelayRoomInfo&> onRoomUpdated;
    engine::Event<const RelayPlayer&> onPlayerEnter, onPlayerLeave;

    const std::string& RoomId() const { return room.room_id; }
    const RelayRoomInfo& RoomInfo() const { return info; }
    /// Replaces the room's custom properties. The relay hears this from the host alone.
    void UpdateRoomProperties(Properties properties);
    /// Why the relay last turned this peer away, for a player to read; empty if it has not.
    const std::string& Refusal() const { return refusal; }

    void SetPlayerData(const std::string& player_uuid, const std::string& name) override;
    void SetRoomData(const engine::RelayRoom& next) override { room = next; }

    void StartServer() override;
    void StartClient() override { Start(""); }
    void Shutdown() override;
    void Send(engine::ConnectionId to, std::span<const uint8_t> packet,
              engine::DeliveryMode mode) override;
    void Disconnect(engine::ConnectionId connection) override;
    /// On the host, the source that the relay gave for a guest, so that the host's door can share
    /// its places out by source as it does by address; empty from a relay that gives none.
    std::string SourceOf(engine::ConnectionId connection) const override;
    void Flush() override { line.Flush(); }
    std::optional<engine::TransportEvent> Poll() override;

private:
    void Start(const std::string& host_key);
    bool IsHost() const { return !hello.host_key.empty(); }
    template <class Message>
    void Tell(const Message& message, engine::DeliveryMode mode = engine::DeliveryMode::Reliable);

    void Handle(const engine::TransportEvent& event);
    void Receive(std::span<const uint8_t> message);
    void ReceiveWelcome(relay::Welcome welcome);
    void ReceiveData(const relay::Data& data);
    void ReceiveEntered(const relay::Entered& entered);
    void ReceiveLeft(TransportId transport_id);

    engine::UdpTransport line;
    engine::ConnectionId relay_connection = kWholeTransport;
    engine::RelayRoom room;
    relay::Hello hello;
    RelayRoomInfo info;
    std::map<TransportId, std::string> sources;  ///< Of the host's guests.
    /// The host's own changes that the relay has yet to repeat.
    int unconfirmed_updates = 0;
    std::string refusal;
    std::deque<engine::TransportEvent> events;
};

}  // namespace services
