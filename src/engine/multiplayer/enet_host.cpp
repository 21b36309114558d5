#include "engine/multiplayer/enet_host.h"

#include <arpa/inet.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace engine::enet {
namespace {

constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kUnreliableChannel = 1;
/// For the header that a relay puts before a packet of the largest size.
constexpr size_t kHeadroom = 64;

/// What ENet's allocations on this thread are charged to, and who pays for a datagram.
thread_local Bill charged;
thread_local Payers* payers_now = nullptr;

/// Before each block that ENet is given: its size, and whom it is charged to.
struct alignas(std::max_align_t) Label {
    size_t size;
    Bill bill;
};
/// Blocks of this size and above are the system's own pages, which go back to it when freed,
/// and are resident only where written: a packet that is being put together from its fragments
/// costs the memory of what has arrived.
constexpr size_t kMappedSize = 64 * 1024;

void Change(const Bill& bill, size_t size, bool add) {
    for (Account* account : {bill.holder, bill.cause}) {
        for (; account; account = account->whole) {
            if (add)
                account->held += size;
            else
                account->held -= size;
        }
    }
}

void* Allocate(size_t size) {
    const size_t whole = sizeof(Label) + size;
    void* block = nullptr;
    if (whole >= kMappedSize) {
        block = mmap(nullptr, whole, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) return nullptr;
    } else if (!(block = std::malloc(whole))) {
        return nullptr;
    }
    Change(charged, size, true);
    return ::new (block) Label{size, charged} + 1;
}

void Free(void* memory) {
    if (!memory) return;
    Label* label = static_cast<Label*>(memory) - 1;
    Change(label->bill, label->size, false);
    const size_t whole = sizeof(Label) + label->size;
    if (whole >= kMappedSize)
        munmap(label, whole);
    else
        std::free(label);
}

void Initialize() {
    static const bool done = [] {
        ENetCallbacks callbacks{.malloc = Allocate, .free = Free, .no_memory = std::abort};
        return enet_initialize_with_callbacks(ENET_VERSION, &callbacks) == 0;
    }();
    if (!done) throw TransportError("ENet did not start");
}

/// Finds whom a datagram is from as ENet will, before it takes it.
int Intercept(ENetHost* host, ENetEvent*) {
    ENetPeer* from = nullptr;
    uint16_t peer_id = 0;
    if (host->receivedDataLength >= sizeof peer_id) {
        std::memcpy(&peer_id, host->receivedData, sizeof peer_id);
        peer_id =
            ntohs(peer_id) & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    }
    if (peer_id < host->peerCount) {
        ENetPeer& peer = host->peers[peer_id];
        const bool same = peer.address.host == host->receivedAddress.host &&
                          peer.address.port == host->receivedAddress.port;
        if (same && peer.state != ENET_PEER_STATE_DISCONNECTED) from = &peer;
    }
    charged = payers_now ? payers_now->Before(from) : Bill{};
    return 0;
}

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
    Initialize();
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

Charge::Charge(Bill bill) : previous(std::exchange(charged, bill)) {}

Charge::~Charge() {
    charged = previous;
}

int Service(ENetHost& host, ENetEvent& event, enet_uint32 wait_ms, Payers& payers) {
    const Charge nobody({});
    payers_now = &payers;
    host.intercept = Intercept;
    const int found = enet_host_service(&host, &event, wait_ms);
    host.intercept = nullptr;
    payers_now = nullptr;
    return found;
}

}  // namespace engine::enet
