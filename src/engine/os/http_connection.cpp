/*
 * Opens the listening socket and paces each accepted one against a deadline that moves. Read and
 * Write first wait for the socket until that deadline, then pass the byte count through Earn,
 * which moves it on, so a client gains time by transferring and loses it by silence. Entering a
 * stage starts the deadline afresh. The connection's own thread does this work, while the stage
 * and the time paid for are kept in atomics for other threads to compare connections by.
 */
#include "engine/os/http_connection.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "engine/base/text.h"
#include "engine/os/address_share.h"
#include "engine/os/http.h"
#include "engine/os/http_server.h"

namespace engine::http_connection {
namespace {

constexpr double kLingerSeconds = 1;

void SetOption(const Descriptor& socket, int level, int option, int value) {
    setsockopt(socket.Get(), level, option, &value, sizeof value);
}

/// None, with errno set, when it cannot be done. Throws for an address that cannot be read.
Descriptor TryListen(const std::string& address, uint16_t port) {
    const addrinfo hints{.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        throw HttpError(Format("\"{}\" is not an IP address", address));
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> local(found, freeaddrinfo);

    Descriptor socket(::socket(local->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return {};
    SetOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
    // Lets a socket on "::" take IPv4 clients too.
    if (local->ai_family == AF_INET6) SetOption(socket, IPPROTO_IPV6, IPV6_V6ONLY, 0);
    if (bind(socket.Get(), local->ai_addr, local->ai_addrlen) != 0) return {};
    if (listen(socket.Get(), SOMAXCONN) != 0) return {};
    return socket;
}

/// Empty when the socket has no peer.
std::string RemoteAddress(const Descriptor& socket) {
    // Large enough for either family; the family field tells which one was filled in.
    sockaddr_in6 remote{};
    socklen_t size = sizeof remote;
    if (getpeername(socket.Get(), reinterpret_cast<sockaddr*>(&remote), &size) != 0) return "";
    char text[INET6_ADDRSTRLEN] = {};
    if (remote.sin6_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(remote).sin_addr, text,
                  sizeof text);
    } else if (IN6_IS_ADDR_V4MAPPED(&remote.sin6_addr)) {  // what a socket of both families sees
        inet_ntop(AF_INET, &remote.sin6_addr.s6_addr[12], text, sizeof text);
    } else {
        inet_ntop(AF_INET6, &remote.sin6_addr, text, sizeof text);
    }
    return text;
}

/// The bytes that wait in a socket's queue (`FIONREAD` or `SIOCOUTQ`).
size_t Queued(int socket, unsigned long which) {
    int count = 0;
    return ioctl(socket, which, &count) == 0 ? static_cast<size_t>(std::max(count, 0)) : 0;
}

}  // namespace

Descriptor Listen(const std::string& address, uint16_t port) {
    Descriptor socket = TryListen(address.empty() ? "::" : address, port);
    // For a machine without IPv6. An address that was asked for by name gets no second try.
    if (!socket && address.empty()) socket = TryListen("0.0.0.0", port);
    if (!socket) throw HttpError(Format("cannot open port {}: {}", port, std::strerror(errno)));
    return socket;
}

uint16_t PortOf(const Descriptor& listening) {
    sockaddr_in6 local{};  // both families keep their port in the same place
    socklen_t size = sizeof local;
    getsockname(listening.Get(), reinterpret_cast<sockaddr*>(&local), &size);
    return ntohs(local.sin6_port);
}

double Now() {
    using Seconds = std::chrono::duration<double>;
    return Seconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The order of the members matters: the remote address is read from the descriptor, and the party
// is worked out from that address.
Connection::Connection(Descriptor accepted, double patience)
    : descriptor(std::move(accepted)),
      patience(patience),
      remote(RemoteAddress(descriptor)),
      party(ShareOf(remote)),
      bytes_left(HttpServerOptions::kLongestHead) {
    SetOption(descriptor, IPPROTO_TCP, TCP_NODELAY, 1);
    AllowTime(patience);
}

void Connection::EndHead(size_t body_bytes) {
    taking_head = false;
    bytes_left = body_bytes;
}

void Connection::BeginAnswer() {
    // A client paid until 90 at time 100 is lifted to 100; one paid until 130 keeps its lead.
    paid_until.store(std::max(PaidUntil(), Now()), std::memory_order_relaxed);
    Enter(Stage::kAnswering);
}

void Connection::Finish() {
    shutdown(Socket(), SHUT_WR);
    paid_until.store(Now(), std::memory_order_relaxed);
    Enter(Stage::kLingering);
    // Must follow Enter, which allows the full patience. The reads below bypass Earn, so a client
    // that keeps sending cannot prolong this second.
    AllowTime(kLingerSeconds);
    while (IsReadable() && recv(Socket(), buffer, sizeof buffer, 0) > 0) {
    }
}

ssize_t Connection::Read(char* into, size_t size) {
    if (unread.empty()) {
        if (!IsReadable()) return -1;
        const ssize_t count = Earn(recv(Socket(), buffer, sizeof buffer, 0));
        if (count <= 0) return -1;
        has_been_read.store(true, std::memory_order_relaxed);
        unread = {buffer, static_cast<size_t>(count)};
    }
    // Without this the copy below would give 0 instead of -1.
    if (bytes_left == 0) return -1;
    const size_t count = unread.copy(into, std::min(size, bytes_left));
    if (taking_head) head.append(into, count);
    unread.remove_prefix(count);
    bytes_left -= count;
    return static_cast<ssize_t>(count);
}

ssize_t Connection::Write(const char* bytes, size_t size) {
    if (!IsWritable()) return -1;
    // A client that has gone gives an error here, not a SIGPIPE that ends the process. Only what
    // fits is taken, so the count may be less than `size`.
    return Earn(send(Socket(), bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT));
}

size_t Connection::Waiting() const {
    return Queued(Socket(), FIONREAD);
}

size_t Connection::Unsent() const {
    return Queued(Socket(), SIOCOUTQ);
}

void Connection::StopReceiving() const {
    shutdown(Socket(), SHUT_RD);
}

// Shuts the socket down but leaves it open: the connection's own thread may still be using the
// descriptor, whose number could otherwise be reused.
void Connection::HangUp() {
    hung_up = true;
    shutdown(Socket(), SHUT_RDWR);
}

void Connection::Enter(Stage next) {
    stage.store(next, std::memory_order_relaxed);
    AllowTime(patience);
}

ssize_t Connection::Earn(ssize_t count) {
    if (count > 0) {
        // At 16384 bytes a second, 8192 bytes earn half a second, but the deadline is never
        // further off than `patience`. The paid time below has no such cap, so a fast client
        // builds up a lead.
        deadline = std::min(deadline + count / kSlowestRate, Now() + patience);
        paid_until.store(PaidUntil() + count / kSlowestRate, std::memory_order_relaxed);
    }
    return count;
}

bool Connection::WaitFor(short events) const {
    for (double left; (left = deadline - Now()) > 0;) {
        // Adding 1 rounds up: with 0.4 ms left, a time-out of 0 would make this loop spin. An
        // interrupted poll goes round again with the time that remains.
        pollfd wait{Socket(), events, 0};
        if (poll(&wait, 1, static_cast<int>(left * 1000) + 1) > 0) return true;
    }
    return false;
}

}  // namespace engine::http_connection
