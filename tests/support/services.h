#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/os/process.h"
#include "engine/scene/future.h"
#include "services/account.h"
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
    uint16_t RelayPort() const { return host->RelayPort(); }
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
    /// One whose `home` is a file system of its own of `mib` MiB, seen by it alone, so that its
    /// disk can fill up. See `CanMakeOwnMounts`.
    static Program OnSmallDisk(std::string_view name, std::vector<std::string> arguments,
                               const TempFolder& home, int mib);

    /// Whether it has logged `text` by now.
    bool HasLogged(std::string_view text);
    /// Waits for a line with `text`, and gives the number that follows it. Throws when none comes.
    uint16_t PortAfter(std::string_view text);

    engine::Process process;
    std::string log;

private:
    Program(const std::string& path, engine::ProcessOptions options);
};

/// What /proc says of a process, in bytes: its resident memory now, and at its peak so far.
uint64_t ResidentBytes(int process_id);
uint64_t PeakResidentBytes(int process_id);

/// A device's account at the services on a loopback port, which any thread may use, and saves of
/// made-up bytes that it sends and checks as they flow, so that the test never holds one whole.
class CloudAccount {
public:
    struct Answer {
        int status = 0;
        std::string body;
        uint64_t file_bytes_sent = 0;
    };

    /// Signs in under a new id, or under `credentials`, from `from` (one of this machine's
    /// addresses) when that is given. Throws when it is refused.
    explicit CloudAccount(uint16_t port, std::string from = "");
    CloudAccount(uint16_t port, const services::Credentials& credentials, std::string from = "");

    /// Signs in again under this account's id.
    Answer SignIn() const;
    /// Signs in once under a new id, and gives the answer. `forwarded_for` is the player that a
    /// proxy at `from` names, when it is given.
    static Answer SignInAnew(uint16_t port, const std::string& from = "",
                             const std::string& forwarded_for = "");

    /// Stores `size` bytes made from `seed` as the save `name`, at most `bytes_per_second` of them
    /// a second when that is given, as over a link slower than loopback. `midway` runs once half of
    /// them have gone, and the upload waits for it. The answer may come before the whole file has
    /// gone.
    Answer Upload(const std::string& name, uint64_t size, uint64_t seed,
                  double bytes_per_second = 0, const std::function<void()>& midway = {}) const;
    /// Whether the save's file is just the `size` bytes made from `seed`. `midway` runs once the
    /// first of them have come.
    bool Holds(const std::string& save_id, uint64_t size, uint64_t seed,
               const std::function<void()>& midway = {}) const;

    /// Reads the save at `bytes_per_second` until `stop` is asked for or it ends, counting in
    /// `read` the bytes that have come.
    uint64_t ReadSlowly(const std::string& save_id, double bytes_per_second,
                        const std::stop_token& stop, std::atomic<uint64_t>& read) const;

    /// The services' HTTP port, which a restart changes.
    uint16_t port;

private:
    static Answer SignIn(uint16_t port, const std::string& from, const std::string& authorization,
                         const std::string& forwarded_for = "");

    std::string from;
    std::string authorization;
};

/// The bytes of the save that `CloudAccount::Upload` makes of `size` and `seed`.
std::string MadeUpFile(uint64_t size, uint64_t seed);

/// The room that the files under `folder` take on the disk, with the files without a name that
/// the process holds open, which take room until it closes them.
uint64_t DiskBytesOf(const std::string& folder, int process_id);

/// Runs the devices until a service call is done, and gives its result or throws its failure.
template <class T>
T Await(Devices& devices, const engine::Future<T>& future) {
    if (!devices.RunInRealTimeUntil([&] { return future.IsReady(); })) {
        throw std::runtime_error("the call never ended");
    }
    return future.Take();
}

}  // namespace test
