#pragma once

#include <string>
#include <string_view>

// The one rule by which every server shares its places out among those who ask for them.
namespace engine {

/// The party that an IP address counts as, wherever a server gives each party a share: an IPv4
/// address as it is (also when it comes mapped into IPv6), an IPv6 address as its /64, which one
/// party commonly holds whole. A text that is no IP address is its own party.
std::string ShareOf(std::string_view address);

/// Whether an address is this machine's own loopback. A proxy there carries everyone, so it has
/// no share of its own.
bool IsLoopback(std::string_view address);

}  // namespace engine
