/*
 * Tests a port by binding a throwaway IPv4 socket to it.
 */
#include "engine/os/udp_port.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include "engine/os/descriptor.h"

namespace engine {

bool IsUdpPortFree(std::uint16_t port) {
    const Descriptor probe(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!probe) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    // The probe closes on return, so the port is not reserved and may be taken before the caller
    // binds it.
    return bind(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace engine
