/*
 * Gives the calling process a private network whose loopback answers to many addresses, and makes
 * sockets that send from a chosen one. InOwnNetwork goes strictly in order: namespace, id maps,
 * loopback, addresses. Its failures come back as text, so that a test can skip with a reason,
 * while SocketFrom throws.
 */
#include "support/own_network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/base/text.h"
#include "engine/os/process.h"

namespace test {
namespace {

constexpr char kIp[] = "/bin/ip";

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    // The stream buffers, so a write that the kernel rejects may show only once the file is
    // closed.
    file.close();
    return static_cast<bool>(file);
}

// A fresh network namespace starts with loopback down. Any socket will do as a handle for these
// requests; the flags are read first so that setting IFF_UP keeps the others.
std::string BringLoopbackUp() {
    const engine::Descriptor any(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (ioctl(any.Get(), SIOCGIFFLAGS, &request) != 0) return std::strerror(errno);
    request.ifr_flags |= IFF_UP;
    if (ioctl(any.Get(), SIOCSIFFLAGS, &request) != 0) return std::strerror(errno);
    return "";
}

}  // namespace

std::string InOwnNetwork(const std::vector<std::string>& addresses) {
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNET) != 0) {
            return engine::Format("no network namespace: {}", std::strerror(errno));
        }
    } else {
        // Read before unshare: inside the new namespace these ids have no mapping yet and would
        // read as the overflow id.
        const uid_t user = geteuid();
        const gid_t group = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            return engine::Format("no user namespace for a network: {}", std::strerror(errno));
        }
        // Without privileges, the kernel accepts a gid map only after setgroups is denied. For
        // user 1000 the map "0 1000 1" makes that one id root inside.
        if (!WriteFile("/proc/self/setgroups", "deny") ||
            !WriteFile("/proc/self/uid_map", engine::Format("0 {} 1", user)) ||
            !WriteFile("/proc/self/gid_map", engine::Format("0 {} 1", group))) {
            return "the user namespace takes no map of this user";
        }
    }
    if (std::string why = BringLoopbackUp(); !why.empty()) return "loopback stays down: " + why;
    for (const std::string& address : addresses) {
        const bool v6 = address.find(':') != address.npos;
        try {
            engine::Process ip(kIp, {.arguments = {v6 ? "-6" : "-4", "address", "add",
                                                   address + (v6 ? "/128" : "/32"), "dev", "lo"}});
            if (!ip.Wait(30) || ip.ExitCode() != 0) return "ip could not add " + address;
        } catch (const std::system_error& error) {
            return engine::Format("{} cannot be started (iproute2): {}", kIp, error.what());
        }
    }
    return "";
}

engine::Descriptor SocketFrom(const std::string& address, int type) {
    sockaddr_storage local{};
    socklen_t length = 0;
    int family = AF_INET;
    // The text is tried as IPv4, then as IPv6; a host name fits neither and throws. The port stays
    // 0 from the zeroed storage, so the kernel picks a free one.
    if (auto* v4 = reinterpret_cast<sockaddr_in*>(&local);
        inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        length = sizeof *v4;
    } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&local);
               inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = family = AF_INET6;
        length = sizeof *v6;
    } else {
        throw std::invalid_argument("not an IP address: " + address);
    }
    engine::Descriptor socket_from(socket(family, type | SOCK_CLOEXEC, 0));
    if (!socket_from || bind(socket_from.Get(), reinterpret_cast<sockaddr*>(&local), length) != 0) {
        throw std::system_error(errno, std::generic_category(), "bind to " + address);
    }
    return socket_from;
}

std::vector<std::string> AddressesOfOneSlash64(int count) {
    std::vector<std::string> addresses;
    // Written in hex, so the tenth ends in ::a and the sixteenth in ::10. The last group holds
    // four digits, which limits count to 65535.
    for (int i = 1; i <= count; ++i) addresses.push_back(engine::Format("2001:db8:64::{:x}", i));
    return addresses;
}

}  // namespace test
