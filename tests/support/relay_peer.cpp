/*
 * Speaks the relay's protocol over a bare ENet connection and keeps count of what passes. The
 * constructor only begins to connect; the handshake, the hello and all receiving happen inside
 * Serve, so a test decides by calling it whether this peer is alive.
 */
#include "support/relay_peer.h"

namespace test {

namespace enet = engine::enet;
using services::relay::Kind;

RelayPeer::RelayPeer(uint16_t relay_port, services::relay::Hello hello)
    : hello(std::move(hello)), socket(enet::OpenHost(nullptr, 1)) {
    const ENetAddress relay = enet::ParseAddress("127.0.0.1", relay_port);
    line = enet_host_connect(socket.get(), &relay, enet::kChannelCount, 0);
}

bool RelayPeer::IsGone() const {
    return disconnected || !refusal.empty();
}

void RelayPeer::Serve() {
    // With a timeout of 0 this handles what is there and returns without waiting.
    for (ENetEvent event; enet_host_service(socket.get(), &event, 0) > 0;) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            enet::Send(*line, services::relay::Encode(hello).Data(),
                       engine::DeliveryMode::Reliable);
        }
        disconnected = disconnected || event.type == ENET_EVENT_TYPE_DISCONNECT;
        // Other events carry no packet, so the reading and the destroying below are for this kind
        // alone.
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        engine::BufferReader reader({event.packet->data, event.packet->dataLength});
        const auto kind = reader.Read<Kind>();
        seated = seated || kind == Kind::Welcome;
        if (kind == Kind::Refused) {
            refusal = engine::ReadRecord<services::relay::Refused>(reader).reason;
        }
        if (kind == Kind::Data) {
            received += engine::ReadRecord<services::relay::Data>(reader).packet.size();
        }
        enet_packet_destroy(event.packet);
    }
}

void RelayPeer::Send(services::TransportId to, std::span<const uint8_t> packet,
                     engine::DeliveryMode mode) {
    const auto message = services::relay::Encode(services::relay::Data{to, mode, packet});
    ENetPacket* sent = enet::Send(*line, message.Data(), mode);
    if (!sent || !IsReliable(mode)) return;
    unacknowledged += sent->dataLength;
    // ENet calls this back when it frees the packet, which for a reliable one follows its
    // acknowledgement. The count covers the whole encoded message: two of 1000 bytes make 2000,
    // and 1000 once the first is freed.
    sent->userData = this;
    sent->freeCallback = [](ENetPacket* gone) {
        static_cast<RelayPeer*>(gone->userData)->unacknowledged -= gone->dataLength;
    };
}

}  // namespace test
