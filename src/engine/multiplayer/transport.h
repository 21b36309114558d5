#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/multiplayer/delivery_mode.h"

namespace engine {

/// A transport's own name for one connection. It is not a client id, and is never used twice.
using ConnectionId = uint64_t;

/// The largest packet that a transport must carry: a 16 MiB message and its envelope.
inline constexpr size_t kMaxPacketSize = 16 * 1024 * 1024 + 1024;
/// Seconds of silence after which a transport gives a connection, or an attempt at one, up.
inline constexpr double kConnectionTimeout = 7;

/// Why a transport could not start.
class TransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TransportEvent {
    enum class Kind { Connected, Received, Disconnected };

    Kind kind;
    ConnectionId connection;
    std::vector<uint8_t> packet = {};
    /// Disconnected: the word that the far end gave with its hang-up, where the transport carries
    /// one; else 0.
    uint32_t reason = 0;
};

/// Carries packets between a server and its clients. A client that cannot reach its server gets
/// Disconnected without a Connected before it; so does a server that loses its own footing,
/// for the connection kWholeTransport.
class Transport {
public:
    static constexpr ConnectionId kWholeTransport = 0;

    virtual ~Transport() = default;

    /// Both throw TransportError, and leave the transport stopped when they do.
    virtual void StartServer() = 0;
    virtual void StartClient() = 0;
    /// Tells the peers, and forgets every event not yet polled. Harmless when stopped.
    virtual void Shutdown() = 0;

    /// Does nothing for a connection that is gone.
    virtual void Send(ConnectionId to, std::span<const uint8_t> packet, DeliveryMode mode) = 0;
    /// Closes a connection. The far end gets Disconnected; this end may, too.
    virtual void Disconnect(ConnectionId connection) = 0;
    /// Closes a connection that is not wanted, and frees its place at once where the transport
    /// can. The far end gets Disconnected with `reason`, where the transport carries one.
    virtual void Refuse(ConnectionId connection, uint32_t reason) {
        static_cast<void>(reason);
        Disconnect(connection);
    }
    /// Where a connection comes from, as far as that tells apart those who are not one and the
    /// same (for an address, its engine::ShareOf): empty when the transport cannot tell.
    virtual std::string SourceOf(ConnectionId connection) const {
        static_cast<void>(connection);
        return {};
    }
    /// Called once a frame, after the frame's sends.
    virtual void Flush() {}
    virtual std::optional<TransportEvent> Poll() = 0;
};

/// A transport whose clients reach the server by address and port.
class DirectTransport : public Transport {
public:
    std::string listen_address = "0.0.0.0";
    std::string address = "0.0.0.0";  ///< the server's IP address
    uint16_t port = 0;                ///< a server given 0 takes a free one and writes it here
};

/// What the room service answers about a room, as far as hosting or joining it needs.
struct RelayRoom {
    uint32_t code = 0;  ///< the answer's result: 0 is success
    std::string room_id;
    std::string room_code;  ///< what a player types to find the room
    std::string join_code;
    std::string relay_address;
    uint16_t relay_port = 0;
};

/// A transport whose peers meet in a room of a relay, so that neither needs an open port.
class RelayTransport : public Transport {
public:
    virtual void SetPlayerData(const std::string& player_uuid, const std::string& name) = 0;
    virtual void SetRoomData(const RelayRoom& room) = 0;
};

/// The runtime slot that says which transports a device uses. Without a `direct` maker it uses
/// UDP; without a `relay` maker, the services' relay.
struct TransportMakers {
    std::function<std::unique_ptr<DirectTransport>()> direct;
    std::function<std::unique_ptr<RelayTransport>()> relay;
};

}  // namespace engine
