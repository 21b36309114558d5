#include "engine/os/resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/base/text.h"

namespace engine {
namespace {

/// "localhost" and the names under it are this machine whatever the system's files say: a bare
/// system may have no hosts file, and then its resolver would ask the network about them.
bool IsLoopbackName(const std::string& host) {
    std::string name = ToLower(host);
    if (name.ends_with('.')) name.pop_back();
    return name == "localhost" || name.ends_with(".localhost");
}

IpAddress ToIpAddress(int family, const void* binary) {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(family, binary, text, sizeof text);
    return {text};
}

IpAddress ToIpAddress(const addrinfo& entry) {
    if (entry.ai_family == AF_INET) {
        return ToIpAddress(AF_INET, &reinterpret_cast<sockaddr_in*>(entry.ai_addr)->sin_addr);
    }
    return ToIpAddress(AF_INET6, &reinterpret_cast<sockaddr_in6*>(entry.ai_addr)->sin6_addr);
}

}  // namespace

std::optional<IpAddress> ParseIpAddress(const std::string& text) {
    for (const int family : {AF_INET, AF_INET6}) {
        in6_addr binary{};
        if (inet_pton(family, text.c_str(), &binary) == 1) return ToIpAddress(family, &binary);
    }
    return std::nullopt;
}

std::vector<IpAddress> ResolveHost(const std::string& host) {
    if (IsLoopbackName(host)) return {{"127.0.0.1"}, {"::1"}};
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;  // or each address comes once for every kind of socket
    addrinfo* first = nullptr;
    const int error = getaddrinfo(host.c_str(), nullptr, &hints, &first);
    if (error == EAI_NODATA) return {};
    if (error) throw ResolveError("Cannot resolve " + host + ": " + gai_strerror(error));
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(first, freeaddrinfo);

    std::vector<IpAddress> addresses;
    for (const addrinfo* entry = first; entry; entry = entry->ai_next) {
        addresses.push_back(ToIpAddress(*entry));
    }
    std::ranges::stable_partition(addresses, &IpAddress::IsV4);
    return addresses;
}

std::string LocalHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    gethostname(name, HOST_NAME_MAX);
    return name;
}

}  // namespace engine
