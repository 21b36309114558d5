#pragma once

#include <memory>
#include <string>

#include "engine/multiplayer/memory_transport.h"
#include "support/device.h"

namespace test {

/// The connection that every multiplayer feature must put up with.
inline constexpr engine::LinkConditions kBadLink{.loss = 0.1f, .delay = 0.1, .jitter = 0.02};

/// Devices on one in-memory network. TheNetwork's HostGame, CreateGameServer and JoinGame work on
/// them as they are, with any port; "127.0.0.1" reaches whoever listens on it.
class NetworkedDevices : public Devices {
public:
    explicit NetworkedDevices(engine::LinkConditions conditions = {}, std::uint64_t seed = 1);

    /// May be changed at any time.
    engine::LinkConditions& Conditions() { return network->conditions; }
    engine::MemoryNetwork& Network() { return *network; }
    std::string AddressOf(const Device& device) const;
    /// Switches a device off without a word to its peers, who find out by its silence.
    void Kill(Device& device);

private:
    std::shared_ptr<engine::MemoryNetwork> network;
};

}  // namespace test
