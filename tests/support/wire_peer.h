#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/os/descriptor.h"
#include "services/relay/relay_protocol.h"

namespace test {

/// A connection to the relay that writes and reads ENet's datagrams itself, over a plain UDP
/// socket, so that it can do what no well-behaved peer does: flood, fall silent, or start large
/// packets and never finish them. Its reliable commands all travel on the first channel.
class WirePeer {
public:
    /// Dials at once, from `source`, an address of this machine, to the relay at `relay` (IPv4).
    /// Without a host key it comes as a guest.
    WirePeer(uint16_t relay_port, services::relay::Hello hello,
             const std::string& source = "127.0.0.1", const std::string& relay = "127.0.0.1");

    /// Reads what has arrived, up to `most_datagrams`, and acknowledges it, and sends again what
    /// the relay has not acknowledged for a while. A peer that is not served is silent; one that
    /// reads a few datagrams at a time takes packets slowly.
    void Serve(size_t most_datagrams = SIZE_MAX);

    const std::string& RoomId() const { return hello.room_id; }
    bool IsSeated() const { return seated && !IsGone(); }
    bool IsGone() const { return gone; }
    /// What the relay said when it turned this peer away.
    const std::string& Refusal() const { return refusal; }
    /// Bytes of reliable packets that the relay has yet to acknowledge.
    size_t Unacknowledged() const { return unacknowledged; }
    /// Bytes of game packets that have arrived whole in one datagram.
    size_t Received() const { return received; }

    /// Sends a reliable game packet, in fragments when it does not fit in a datagram.
    void Send(services::TransportId to, std::span<const uint8_t> packet);
    /// Sends the first fragment alone of a reliable packet of `length` bytes, which the relay
    /// must then hold while it waits for the rest.
    void Begin(size_t length);

private:
    using Clock = std::chrono::steady_clock;
    struct Command {
        std::vector<uint8_t> bytes;
        size_t payload = 0;
        Clock::time_point sent;
    };

    void Dial();
    void SendReliable(std::span<const uint8_t> message);
    /// Queues one reliable command whose header is filled here.
    void Queue(std::vector<uint8_t> command, size_t payload);
    void Transmit(std::span<const uint8_t> commands);
    void Take(std::span<const uint8_t> datagram);
    void Read(std::span<const uint8_t> message);

    services::relay::Hello hello;
    engine::Descriptor socket;
    uint32_t connect_id = 0;
    Clock::time_point dialed;
    uint16_t relay_peer_id = 0xFFF;  ///< How the relay knows us, with the session in its top bits.
    uint16_t next_sequence = 1;
    bool connected = false;
    bool seated = false;
    bool gone = false;
    std::string refusal;
    size_t unacknowledged = 0;
    size_t received = 0;
    std::map<uint16_t, Command> in_flight;  ///< By reliable sequence number.
    std::vector<uint8_t> acknowledgements;  ///< Commands, for the next datagram.
};

}  // namespace test
