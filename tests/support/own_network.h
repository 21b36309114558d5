#pragma once

#include <string>
#include <vector>

#include "engine/os/descriptor.h"

// Strangers' addresses for a test: a network of the test's own, which nothing else on the machine
// sees and which ends with the test's process, where other machines' addresses reach this one.
namespace test {

/// Moves this test's process into a network namespace of its own, where loopback is up and also
/// carries `addresses` (IPv4 or IPv6): connections made from them come, as far as any server here
/// can tell, from other machines. Programs that the test starts later run in it too. Call it
/// first, before the test starts a thread. Gives the reason when the system allows no such
/// namespace (for a user other than root, it needs user namespaces), else empty.
std::string InOwnNetwork(const std::vector<std::string>& addresses);

/// A TCP or UDP socket (`type` SOCK_STREAM or SOCK_DGRAM) bound to `address`, port 0, so that
/// what it sends comes from there. Throws when it cannot be bound.
engine::Descriptor SocketFrom(const std::string& address, int type);

/// The first `count` addresses of the IPv6 /64 2001:db8:64::/64, one party's.
std::vector<std::string> AddressesOfOneSlash64(int count);

}  // namespace test
