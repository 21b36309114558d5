#include "engine/multiplayer/enet_host.h"

#include <cerrno>
#include <cstring>

namespace engine::enet {
namespace {

constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kUnreliableChannel = 1;
/// For the header that a relay puts before a packet of the largest size.
constexpr size_t kHeadroom = 64;

enet_uint32 PacketFlags(DeliveryMode mode) {
    if (IsReliable(mode)) return ENET_PACKET_FLAG_RELIABLE;
    // Without the fragment flag, ENet turns a large unreliable packet into a reliable one.
    const enet_uint32 flags = ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    return mode == DeliveryMode::Unreliable ? flags | ENET_PACKET_FLAG_UNSEQUENCED : flags;
}

}  // namespace

ENetAddress ParseAddress(const std::string& ip, uint16_t port) {
    ENetAddress parsed{.host = 0, .port = port};
    if (enet_address_set_host_ip(&parsed, ip.c_str()) != 0) {
        throw TransportError("\"" + ip + "\" is not an IPv4 address");
    }
    return parsed;
}

HostPointer OpenHost(const ENetAddress* local, size_t peers) {
    enet_initialize();
    HostPointer host(enet_host_create(local, peers, kChannelCount, 0, 0), enet_host_destroy);
    if (!host) {
        const std::string why = std::strerror(errno);
        const std::string what = local ? "port " + std::to_string(local->port) : "a socket";
        throw TransportError("cannot open " + what + ": " + why);
    }
    host->maximumPacketSize = kMaxPacketSize + kHeadroom;
    return host;
}

ENetPacket* Send(ENetPeer& to, std::span<const uint8_t> bytes, DeliveryMode mode) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(mode));
    const enet_uint8 channel = IsReliable(mode) ? kReliableChannel : kUnreliableChannel;
    if (!packet || enet_peer_send(&to, channel, packet) == 0) return packet;
    enet_packet_destroy(packet);
    return nullptr;
}

void OpenThrottle(ENetPeer& peer) {
    enet_peer_throttle_configure(&peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

double SecondsSince(enet_uint32 time) {
    return static_cast<int32_t>(enet_time_get() - time) / 1000.0;
}

}  // namespace engine::enet
