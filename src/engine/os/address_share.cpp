/*
 * Reduces an address to the text under which its party is counted, and tells loopback addresses
 * from others.
 */
#include "engine/os/address_share.h"

#include <arpa/inet.h>

#include <algorithm>

namespace engine {

std::string ShareOf(std::string_view address) {
    const std::string text(address);
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return text;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char v4[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, v6.s6_addr + 12, v4, sizeof v4);
        return v4;
    }
    std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
    char prefix[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &v6, prefix, sizeof prefix);
    return std::string(prefix) + "/64";
}

bool IsLoopback(std::string_view address) {
    const std::string party = ShareOf(address);
    if (party.starts_with("127.")) return true;
    in6_addr v6{};
    // Tests the address itself, because ShareOf has cleared the last eight bytes, and with them
    // the 1 that marks the IPv6 loopback.
    return inet_pton(AF_INET6, std::string(address).c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace engine
