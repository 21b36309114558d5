#pragma once

#include <enet/enet.h>

#include <atomic>
#include <memory>
#include <span>
#include <string>

#include "engine/multiplayer/transport.h"

// How we use ENet: both ends of a connection, the UDP transport and the relay, must agree on it.
namespace engine::enet {

inline constexpr size_t kChannelCount = 2;

using HostPointer = std::unique_ptr<ENetHost, decltype(&enet_host_destroy)>;

/// Both throw TransportError. A host without a `local` address only dials out.
ENetAddress ParseAddress(const std::string& ip, uint16_t port);
HostPointer OpenHost(const ENetAddress* local, size_t peers);

/// Gives the packet, which ENet owns, or none when the peer takes no more.
ENetPacket* Send(ENetPeer& to, std::span<const uint8_t> bytes, DeliveryMode mode);

/// For each new connection. Left alone, the throttle reads jitter as congestion and drops state
/// messages.
void OpenThrottle(ENetPeer& peer);

double SecondsSince(enet_uint32 time);

/// What ENet holds for one party, in bytes, from each allocation to its freeing, on whatever
/// thread that happens. ENet's packets, its commands and the packets that it puts together from
/// fragments all count. An account must outlive what is charged to it.
struct Account {
    size_t Held() const { return held; }

    std::atomic<size_t> held = 0;
    Account* whole = nullptr;  ///< Which counts all of this one too.
};

/// Whom an allocation is charged to: the account of the party for whom ENet holds it, and that
/// of the party that caused it, each with its wholes. Either may be none.
struct Bill {
    Account* holder = nullptr;
    Account* cause = nullptr;
};

/// While it lives, what ENet allocates on this thread is charged by `bill`.
class Charge {
public:
    explicit Charge(Bill bill);
    ~Charge();
    Charge(const Charge&) = delete;
    Charge& operator=(const Charge&) = delete;

private:
    Bill previous;
};

/// Who pays for what a host's datagrams make ENet hold.
class Payers {
public:
    /// Called before ENet takes each datagram, with the peer that it comes from, or none for one
    /// that asks to connect or is not ENet's. Gives the bill for it.
    virtual Bill Before(ENetPeer* from) = 0;

protected:
    ~Payers() = default;
};

/// enet_host_service, charging the work of each datagram that arrives to the one that `payers`
/// names for it, along with what ENet does after it and before the next one. What it does before
/// the first is charged to nobody. Outside this call the host charges nobody.
int Service(ENetHost& host, ENetEvent& event, enet_uint32 wait_ms, Payers& payers);

}  // namespace engine::enet
