#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/os/resolver.h"

/// The look-ups block until the resolver answers, and let its engine::ResolveError through.
namespace Tarnwire::NetworkTool {

/// The first address of a host name.
std::optional<engine::IpAddress> ResolveDns(const std::string& url);
/// The first address in the host entry of a name or of an address text.
std::optional<engine::IpAddress> ResolveDnsReverse(const std::string& url);
/// An address text in its standard form, or the first address of a name; empty if it has none.
std::string HostToIP(const std::string& host);
/// This machine's first IPv4 address; empty if it has none.
std::string GetLocalIp();

/// Asks the settings' `public_ip_url` for this device's public address, without blocking.
/// `callback` gets the empty text when that fails, and gets it at once when no service is set.
void GetOnlineIp(std::function<void(const std::string&)> callback);

}  // namespace Tarnwire::NetworkTool
