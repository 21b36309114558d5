#pragma once

#include <cstdint>
#include <functional>

#include "engine/multiplayer/buffer.h"
#include "net/network_types.h"

namespace Tarnwire {

class NetworkActionHandler;
class SNetworkBehaviour;

enum class NetworkActionTarget {
    All = 0,       ///< runs where it is triggered, and on every other peer
    Clients = 10,  ///< a server sends it to its clients without running it
    Server = 20,   ///< a client sends it to the server without running it
};

/// What every "action" message starts with; the action's payload follows.
struct NetworkActionHeader {
    uint64_t network_id = 0;
    uint16_t behaviour_id = 0;
    uint16_t type = 0;
    DeliveryMode delivery = DeliveryMode::Reliable;

    void NetworkSerialize(engine::BufferSerializer& wire) {
        wire(network_id, behaviour_id, type, delivery);
    }
};

/// Writes an action's payload behind its header.
using PayloadWriter = std::function<void(engine::BufferWriter&)>;

/// One registered act, and the rules for where it is sent and run. Each kind of payload has a
/// subclass in network_action_kinds.h.
class NetworkAction {
public:
    uint16_t type = 0;
    NetworkActionTarget target = NetworkActionTarget::All;
    DeliveryMode delivery = DeliveryMode::Reliable;
    /// When set, a client that does not own the object may ask too, if this accepts the payload.
    std::function<bool(uint64_t sender, engine::BufferReader payload)> admits;

    virtual ~NetworkAction() = default;

    /// Runs the action from a received payload.
    virtual void RunAction(engine::BufferReader&) {}

    /// The server may act on anything, a client only on the objects it owns.
    static bool HasAuthority(const SNetworkBehaviour* component, uint64_t sender);
    static bool IsServer();

    bool IsTargetClients() const { return target != NetworkActionTarget::Server; }
    bool IsTargetServer() const { return target != NetworkActionTarget::Clients; }
    bool ShouldSendServer() const { return !IsServer() && IsTargetServer(); }
    bool ShouldSendClients() const { return IsServer() && IsTargetClients(); }
    bool ShouldRun() const { return IsServer() ? IsTargetServer() : IsTargetClients(); }

    template <engine::WireRecord T>
    void SendToTarget(const NetworkActionHandler& handler, const T& record) const {
        Send(handler, [&](engine::BufferWriter& writer) { engine::WriteRecord(writer, record); });
    }

private:
    void Send(const NetworkActionHandler& handler, const PayloadWriter& payload) const;
};

}  // namespace Tarnwire
