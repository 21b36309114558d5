#pragma once

#include <optional>
#include <string>

#include "engine/os/process.h"
#include "engine/scene/future.h"
#include "services/service_host.h"
#include "support/device.h"

namespace test {

/// Rooms, relay and cloud save on free loopback ports, inside the test's process. Every device of
/// the group, present or to come, is pointed at them. They run on the wall clock, so wait with
/// `RunInRealTimeUntil` or `Await`.
class Services {
public:
    explicit Services(Devices& devices);
    ~Services() { devices.onStart.Unsubscribe(subscription); }

    /// The cloud saves outlast a stop; the rooms do not. A start takes new ports.
    void Stop() { host.reset(); }
    void Start();

    const std::string& Url() const { return url; }
    services::RoomTable& Rooms() { return host->Rooms(); }
    std::string DatabaseFile() const { return folder / "cloud.sqlite"; }

private:
    Devices& devices;
    TempFolder folder;
    std::optional<services::ServiceHost> host;
    std::string url;
    engine::SubscriptionId subscription;
};

/// One of the built programs, with its data under `home`.
class Program {
public:
    Program(std::string_view name, std::vector<std::string> arguments, const TempFolder& home);

    /// Whether it has logged `text` by now.
    bool HasLogged(std::string_view text);
    /// Waits for a line with `text`, and gives the number that follows it. Throws when none comes.
    uint16_t PortAfter(std::string_view text);

    engine::Process process;
    std::string log;
};

/// Runs the devices until a service call is done, and gives its result or throws its failure.
template <class T>
T Await(Devices& devices, const engine::Future<T>& future) {
    if (!devices.RunInRealTimeUntil([&] { return future.IsReady(); })) {
        throw std::runtime_error("the call never ended");
    }
    return future.Take();
}

}  // namespace test
