#pragma once

#include <optional>
#include <string>

#include "engine/os/resolver.h"

/// Each blocks until the resolver answers, and lets its engine::ResolveError through.
namespace Tarnwire::NetworkTool {

/// The first address of a host name.
std::optional<engine::IpAddress> ResolveDns(const std::string& url);
/// The first address in the host entry of a name or of an address text.
std::optional<engine::IpAddress> ResolveDnsReverse(const std::string& url);
/// An address text in its standard form, or the first address of a name; empty if it has none.
std::string HostToIP(const std::string& host);
/// This machine's first IPv4 address; empty if it has none.
std::string GetLocalIp();

}  // namespace Tarnwire::NetworkTool
