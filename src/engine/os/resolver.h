#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

/// The system's resolver could not answer: an unknown name, or no network.
class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct IpAddress {
    /// The standard text form, such as "127.0.0.1" or "::1".
    std::string text;

    bool IsV4() const { return text.find(':') == text.npos; }
    bool operator==(const IpAddress&) const = default;
};

/// None unless `text` is an IPv4 or IPv6 address. Never asks the resolver.
std::optional<IpAddress> ParseIpAddress(const std::string& text);

/// Every address of a host name or address text, IPv4 first because that is what our transports
/// speak. Blocks until the resolver answers. Throws ResolveError. "localhost" and names under it
/// are the loopback addresses without asking.
std::vector<IpAddress> ResolveHost(const std::string& host);

/// This machine's own host name.
std::string LocalHostName();

}  // namespace engine
