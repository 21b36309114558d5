/*
 * Puts test devices on one shared in-memory network, which moves on by one frame time with each
 * step.
 */
#include "support/simulated_network.h"

#include <algorithm>

namespace test {

NetworkedDevices::NetworkedDevices(engine::LinkConditions conditions, std::uint64_t seed)
    : Devices(seed), network(std::make_shared<engine::MemoryNetwork>(seed)) {
    network->conditions = conditions;
    onStep.Subscribe([this] { network->Advance(frame_time); });
    onStart.Subscribe([this](Device& device) {
        const std::string address = AddressOf(device);
        network->PlugIn(address);
        engine::Local<engine::TransportMakers>().direct = [shared = network, address] {
            return std::make_unique<engine::MemoryTransport>(shared, address);
        };
    });
}

std::string NetworkedDevices::AddressOf(const Device& device) const {
    const auto entry = std::ranges::find(All(), &device, &std::unique_ptr<Device>::get);
    // Counted from the place in the list, so the first device is 10.0.0.1.
    return engine::Format("10.0.0.{}", entry - All().begin() + 1);
}

void NetworkedDevices::Kill(Device& device) {
    // Unplugged first, so that nothing sent while switching off can reach the peers.
    network->Unplug(AddressOf(device));
    device.SwitchOff();
}

}  // namespace test
