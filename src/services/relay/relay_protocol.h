#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/multiplayer/buffer.h"
#include "engine/multiplayer/transport.h"
#include "services/properties.h"

// What a peer and the relay say to each other over their connection: a byte for the kind, then its
// record. All but Data travels reliably.
namespace services {

/// A peer's number in its room. Guests count up from 1, and no number is given twice.
using TransportId = uint32_t;
inline constexpr TransportId kHostTransportId = 0;

struct RelayPlayer {
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(id, name, transport_id); }

    std::string id;
    std::string name;
    TransportId transport_id = 0;
};

namespace relay {

inline constexpr uint16_t kVersion = 1;
/// Of any message but Data.
inline constexpr size_t kMaxControlSize = 128 * 1024;

enum class Kind : uint8_t { Hello = 1, Welcome, Refused, Data, Entered, Left, RoomProperties };

/// A peer's first message. With a host key it asks to host the room, without one to join it.
struct Hello {
    static constexpr Kind kKind = Kind::Hello;
    void NetworkSerialize(engine::BufferSerializer& wire) {
        wire(version, room_id, host_key, player_id, player_name);
    }

    std::string room_id;
    std::string host_key;
    std::string player_id;
    std::string player_name;
    uint16_t version = kVersion;
};

/// From the host to the relay, which passes it on to everyone.
struct RoomProperties {
    static constexpr Kind kKind = Kind::RoomProperties;
    void NetworkSerialize(engine::BufferSerializer& wire);

    Properties properties;
};

struct Welcome {
    static constexpr Kind kKind = Kind::Welcome;
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(transport_id, players, room); }

    TransportId transport_id = 0;
    std::vector<RelayPlayer> players;  ///< With the newcomer.
    RoomProperties room;
};

/// The relay's last word before it hangs up.
struct Refused {
    static constexpr Kind kKind = Kind::Refused;
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(reason); }

    std::string reason;
};

struct Entered {
    static constexpr Kind kKind = Kind::Entered;
    void NetworkSerialize(engine::BufferSerializer& wire);

    RelayPlayer player;
    /// To the host: a tag that guests of one share of addresses have in common, and that means
    /// nothing outside the room. It follows the player, so a peer that does not know it reads
    /// past it, and it is empty from a relay that does not give it.
    std::string source;
};

/// From the relay, that a guest has left. From the host, that it must.
struct Left {
    static constexpr Kind kKind = Kind::Left;
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(transport_id); }

    TransportId transport_id = 0;
};

/// A packet of the game. `peer` is whom it is for on the way to the relay, and whom it is from on
/// the way out: a sender has no way to name itself.
struct Data {
    static constexpr Kind kKind = Kind::Data;
    static constexpr size_t kHeaderSize = 7;
    void NetworkSerialize(engine::BufferSerializer& wire);

    TransportId peer = 0;
    engine::DeliveryMode mode = engine::DeliveryMode::Reliable;
    std::span<const uint8_t> packet;  ///< Points into the message that it was read from.
};

template <class Message>
engine::BufferWriter Encode(const Message& message) {
    engine::BufferWriter writer(128, engine::kMaxPacketSize + Data::kHeaderSize);
    writer.Write(Message::kKind);
    engine::WriteRecord(writer, message);
    return writer;
}

}  // namespace relay
}  // namespace services
