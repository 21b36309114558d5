#pragma once

#include <poll.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/os/descriptor.h"

// A server's sockets: the one that listens, and each client's, with the time and the bytes that
// the client may take.
namespace engine::http_connection {

/// Bytes a second that keep a long transfer within the server's patience, either way.
inline constexpr double kSlowestRate = 16 * 1024;

/// Listens on `address` (empty for all of this machine's), `port` 0 for a free one. Throws
/// HttpError when it cannot.
Descriptor Listen(const std::string& address, uint16_t port);
uint16_t PortOf(const Descriptor& listening);

/// Seconds on the steady clock.
double Now();

/// One client's socket, through its request and our answer. One thread takes it through them;
/// the calls marked so may come from any thread, to choose whom to drop when the server is full.
class Connection {
public:
    /// Where a connection is, from its first byte to its last.
    enum class Stage {
        kReceiving,  ///< Its request is arriving.
        kHandling,   ///< Its request is whole, and the handler has it.
        kAnswering,  ///< The handler has returned, and the answer is on its way.
        kLingering,  ///< The answer has been sent, and the client's last bytes are read.
    };

    Connection(Descriptor accepted, double patience);

    /// The IP address that the client has, with an IPv4 address in its own form.
    const std::string& Remote() const { return remote; }
    /// The party whose share the client counts against (see `ShareOf`).
    const std::string& Party() const { return party; }
    /// The bytes of the request's line and headers, as they came. The library reads them a byte
    /// at a time, so this holds nothing of the body.
    std::string_view Head() const { return head; }
    /// After the head, `body_bytes` more may be read.
    void EndHead(size_t body_bytes);
    void EndRequest() { Enter(Stage::kHandling); }
    /// The handler's time was ours, and does not count against the client.
    void BeginAnswer();
    /// Closing a socket with unread input resets it, and the client would lose our answer: so
    /// this reads what the client still sends, for a moment.
    void Finish();

    bool IsReadable() const { return WaitFor(POLLIN); }
    bool IsWritable() const { return WaitFor(POLLOUT); }
    int Socket() const { return descriptor.Get(); }
    /// -1 once the client has stopped, the time has run out, or the bytes allowed have been read.
    ssize_t Read(char* into, size_t size);
    ssize_t Write(const char* bytes, size_t size);

    // Any thread may call these.
    Stage GetStage() const { return stage.load(std::memory_order_relaxed); }
    bool IsHungUp() const { return hung_up; }
    /// The time until which the client has kept within the slowest rate that we wait for: in
    /// sending its request, counted as we read it, and in taking its answer, counted as we send
    /// it. Since the answer was sent in full, when that was. It is before now for one that is
    /// behind.
    double PaidUntil() const { return paid_until.load(std::memory_order_relaxed); }
    bool HasBeenRead() const { return has_been_read.load(std::memory_order_relaxed); }
    /// The bytes that the client has sent and that wait for us in the socket.
    size_t Waiting() const;
    /// The bytes that we have sent and that the client has not yet taken.
    size_t Unsent() const;
    /// Stops waiting for the client's request; the answer may still go.
    void StopReceiving() const;
    void HangUp();

private:
    void Enter(Stage next);
    void AllowTime(double seconds) { deadline = Now() + seconds; }
    ssize_t Earn(ssize_t count);
    bool WaitFor(short events) const;

    const Descriptor descriptor;
    const double patience;
    const std::string remote;
    const std::string party;
    double deadline = 0;
    size_t bytes_left;
    bool taking_head = true;
    std::string head;
    std::atomic<Stage> stage = Stage::kReceiving;
    std::atomic<bool> hung_up = false;
    std::atomic<double> paid_until = Now();
    std::atomic<bool> has_been_read = false;
    char buffer[16 * 1024];
    std::string_view unread;
};

}  // namespace engine::http_connection
