#include "engine/os/http_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>
#include <list>
#include <thread>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/os/descriptor.h"

// The library speaks the protocol, but the sockets are ours: left to itself it serves from a small
// pool that a few slow clients can fill, reads lines of any length, and shares its port.
namespace engine {
namespace {

using SteadyClock = std::chrono::steady_clock;
using Duration = std::chrono::duration<double>;

constexpr size_t kMaxConnections = 256;
/// For the addresses that have a share (see `HttpServerOptions::has_share`).
constexpr size_t kConnectionsPerAddress = 32;
constexpr size_t kMaxHeadSize = 32 * 1024;
/// What chunks of a few bytes each may add to a body on the wire.
constexpr size_t kChunkingAllowance = 512 * 1024;
/// Bytes a second that keep a long transfer within the server's patience.
constexpr double kSlowestRate = 16 * 1024;
constexpr double kLingerSeconds = 1;

double Now() {
    return Duration(SteadyClock::now().time_since_epoch()).count();
}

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
    if (local->ai_family == AF_INET6) SetOption(socket, IPPROTO_IPV6, IPV6_V6ONLY, 0);
    if (bind(socket.Get(), local->ai_addr, local->ai_addrlen) != 0) return {};
    if (listen(socket.Get(), SOMAXCONN) != 0) return {};
    return socket;
}

/// Empty when the socket has no peer.
std::string RemoteAddress(const Descriptor& socket) {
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

/// A head whose lines a proxy in front might split or join otherwise than we do would show it other
/// headers: so every line ends in CR LF, none is folded onto the one before it, and every header's
/// name runs to its colon.
bool HasPlainLines(std::string_view head) {
    for (bool first = true; !head.empty(); first = false) {
        std::string_view line = head.substr(0, head.find('\n') + 1);
        head.remove_prefix(line.size());
        if (!line.ends_with("\r\n")) return false;
        line.remove_suffix(2);
        if (line.find('\r') != line.npos) return false;
        if (first || line.empty()) continue;
        const std::string_view name = line.substr(0, line.find(':'));
        if (name.size() == line.size() || name.empty()) return false;
        if (name.find_first_of(" \t") != name.npos) return false;
    }
    return true;
}

/// The headers of a head with plain lines.
HttpHeaders HeadersOf(std::string_view head) {
    HttpHeaders headers;
    for (const std::string_view line : Split(head.substr(head.find('\n') + 1), '\n')) {
        const size_t colon = line.find(':');
        if (colon == line.npos) continue;  // the blank line that ends the head
        headers.Add(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
    }
    return headers;
}

size_t Count(const HttpHeaders& headers, std::string_view name) {
    return std::ranges::count_if(headers.list, [name](const auto& header) {
        return ToLower(header.first) == ToLower(name);
    });
}

/// Two lengths, or a length beside chunks, may be read one way by us and another by a proxy in
/// front, which would then see a second request where we saw a body.
bool HasOneWayToFindItsEnd(const HttpHeaders& headers) {
    const size_t lengths = Count(headers, "Content-Length");
    return lengths <= 1 && (lengths == 0 || Count(headers, "Transfer-Encoding") == 0);
}

/// 0 when a request has no Transfer-Encoding or "chunked" alone, which is all that we decode; else
/// how it is answered.
int CodingRefusal(const HttpHeaders& headers) {
    size_t chunked = 0;
    bool unknown = false;
    for (const auto& [name, value] : headers.list) {
        if (ToLower(name) != "transfer-encoding") continue;
        for (const std::string_view coding : Split(value, ',')) {
            if (Trim(coding).empty()) return http_status::kBadRequest;
            if (ToLower(Trim(coding)) == "chunked") {
                ++chunked;
            } else {
                unknown = true;
            }
        }
    }
    if (unknown) return http_status::kNotImplemented;
    return chunked <= 1 ? 0 : http_status::kBadRequest;
}

Descriptor Listen(const std::string& address, uint16_t port) {
    Descriptor socket = TryListen(address.empty() ? "::" : address, port);
    if (!socket && address.empty()) socket = TryListen("0.0.0.0", port);
    if (!socket) throw HttpError(Format("cannot open port {}: {}", port, std::strerror(errno)));
    return socket;
}

/// One client's socket, with a limit on the time and the bytes that it may take.
class Connection final : public httplib::Stream {
public:
    Connection(Descriptor accepted, double patience)
        : descriptor(std::move(accepted)), patience(patience), remote(RemoteAddress(descriptor)) {
        SetOption(descriptor, IPPROTO_TCP, TCP_NODELAY, 1);
        AllowTime(patience);
    }

    const std::string& Remote() const { return remote; }
    /// The bytes of the request's line and headers, as they came. The library reads them a byte
    /// at a time, so this holds nothing of the body.
    std::string_view Head() const { return head; }
    void EndHead(size_t body_bytes) {
        taking_head = false;
        bytes_left = body_bytes;
    }
    void BeginAnswer() {
        receiving = false;
        AllowTime(patience);
    }

    /// Closing a socket with unread input resets it, and the client would lose our answer.
    void Finish() {
        shutdown(socket(), SHUT_WR);
        AllowTime(kLingerSeconds);
        while (is_readable() && recv(socket(), buffer, sizeof buffer, 0) > 0) {
        }
    }

    // Any thread may call these.
    bool IsReceiving() const { return receiving; }
    bool IsHungUp() const { return hung_up; }
    /// The time until which what the client has sent of its request keeps it within the slowest
    /// rate that we wait for; before now for one that is behind it. It counts what we have read.
    double PaidUntil() const { return paid_until.load(std::memory_order_relaxed); }
    bool HasBeenRead() const { return has_been_read.load(std::memory_order_relaxed); }
    /// The bytes that the client has sent and that wait for us in the socket.
    size_t Waiting() const {
        int count = 0;
        return ioctl(socket(), FIONREAD, &count) == 0 ? static_cast<size_t>(count) : 0;
    }
    void StopReceiving() const { shutdown(socket(), SHUT_RD); }
    void HangUp() {
        receiving = false;
        hung_up = true;
        shutdown(socket(), SHUT_RDWR);
    }

    bool is_readable() const override { return WaitFor(POLLIN); }
    bool is_writable() const override { return WaitFor(POLLOUT); }
    socket_t socket() const override { return descriptor.Get(); }
    void get_remote_ip_and_port(std::string&, int&) const override {}
    void get_local_ip_and_port(std::string&, int&) const override {}

    ssize_t read(char* into, size_t size) override {
        if (unread.empty()) {
            if (!is_readable()) return -1;
            const ssize_t count = Earn(recv(socket(), buffer, sizeof buffer, 0));
            if (count <= 0) return -1;
            paid_until.store(PaidUntil() + count / kSlowestRate, std::memory_order_relaxed);
            has_been_read.store(true, std::memory_order_relaxed);
            unread = {buffer, static_cast<size_t>(count)};
        }
        if (bytes_left == 0) return -1;
        const size_t count = unread.copy(into, std::min(size, bytes_left));
        if (taking_head) head.append(into, count);
        unread.remove_prefix(count);
        bytes_left -= count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* bytes, size_t size) override {
        if (!is_writable()) return -1;
        return Earn(send(socket(), bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT));
    }

private:
    void AllowTime(double seconds) { deadline = Now() + seconds; }

    ssize_t Earn(ssize_t count) {
        if (count > 0) deadline = std::min(deadline + count / kSlowestRate, Now() + patience);
        return count;
    }

    bool WaitFor(short events) const {
        for (double left; (left = deadline - Now()) > 0;) {
            pollfd wait{socket(), events, 0};
            if (poll(&wait, 1, static_cast<int>(left * 1000) + 1) > 0) return true;
        }
        return false;
    }

    const Descriptor descriptor;
    const double patience;
    const std::string remote;
    double deadline = 0;
    size_t bytes_left = kMaxHeadSize;
    bool taking_head = true;
    std::string head;
    std::atomic<bool> receiving = true;
    std::atomic<bool> hung_up = false;
    std::atomic<double> paid_until = Now();
    std::atomic<bool> has_been_read = false;
    char buffer[16 * 1024];
    std::string_view unread;
};

/// A request's body as it arrives: so many bytes, or chunks until an empty one. Once it is all in,
/// the connection is answering, however long its handler takes.
class BodyReader final : public HttpBodyReader {
public:
    /// Without a length the body comes in chunks.
    BodyReader(Connection& connection, std::optional<uint64_t> length, size_t limit)
        : connection(connection), chunked(!length), left(length.value_or(0)), limit(limit) {
        if (left > limit) refusal = http_status::kTooLarge;
        if (!chunked && left == 0) connection.BeginAnswer();
    }

    /// How the request is answered since its body broke off or broke its limit; 0 while it has
    /// not.
    int Refusal() const { return refusal; }

    size_t Read(std::span<char> into) override {
        if (refusal != 0) throw HttpError("the request's body cannot be read");
        if (left == 0 && chunked && !ended) StartChunk();
        if (left == 0 || into.empty()) return 0;
        const ssize_t count = connection.read(into.data(), std::min<uint64_t>(into.size(), left));
        if (count <= 0) Refuse(http_status::kBadRequest);
        left -= count;
        if (left == 0 && chunked && !ReadLine().empty()) Refuse(http_status::kBadRequest);
        if (left == 0 && !chunked) connection.BeginAnswer();
        return static_cast<size_t>(count);
    }

private:
    [[noreturn]] void Refuse(int status) {
        refusal = status;
        throw HttpError(status == http_status::kTooLarge ? "the request's body is too large"
                                                         : "the request's body broke off");
    }

    void StartChunk() {
        const std::string line = ReadLine();
        const std::string_view digits = Trim(std::string_view(line).substr(0, line.find(';')));
        uint64_t size = 0;
        const char* const digits_end = digits.data() + digits.size();
        const auto [end, error] = std::from_chars(digits.data(), digits_end, size, 16);
        if (digits.empty() || error != std::errc{} || end != digits_end) {
            Refuse(http_status::kBadRequest);
        }
        if (size > limit - taken) Refuse(http_status::kTooLarge);
        taken += size;
        left = size;
        if (size > 0) return;
        while (!ReadLine().empty()) {  // the trailers, which nobody reads
        }
        ended = true;
        connection.BeginAnswer();
    }

    /// Without its CR LF.
    std::string ReadLine() {
        std::string line;
        for (char byte = 0; byte != '\n';) {
            if (connection.read(&byte, 1) != 1 || line.size() > kMaxChunkLine) {
                Refuse(http_status::kBadRequest);
            }
            line += byte;
        }
        if (!line.ends_with("\r\n")) Refuse(http_status::kBadRequest);
        line.resize(line.size() - 2);
        return line;
    }

    static constexpr size_t kMaxChunkLine = 1024;

    Connection& connection;
    const bool chunked;
    uint64_t left;
    const size_t limit;
    uint64_t taken = 0;
    bool ended = false;
    int refusal = 0;
};

/// Takes one connection through its request and answer. The library reads the head and writes the
/// answer; the body we read ourselves, so that a handler may take it as it arrives.
class Exchange final : httplib::Server {
public:
    Exchange(Connection& connection, const HttpServerOptions& options,
             const HttpServer::Handler& handler)
        : connection(connection), options(options), handler(handler) {}

    void Run() {
        set_pre_routing_handler([this](const httplib::Request&, httplib::Response& out) {
            Respond(out);
            return HandlerResponse::Handled;
        });
        bool closed = false;
        process_request(connection, true, closed, [this](httplib::Request& in) { TakeHead(in); });
        if (later.writer) SendInParts();
    }

private:
    void TakeHead(httplib::Request& in) {
        request.method = in.method;
        request.target = in.target;
        request.remote_address = connection.Remote();
        has_plain_lines = HasPlainLines(connection.Head());
        if (has_plain_lines) request.headers = HeadersOf(connection.Head());
        body_limit = options.body_limit(request);
        connection.EndHead(body_limit + kChunkingAllowance);

        // Keep the library from cutting or packing the answer.
        in.ranges.clear();
        in.headers.erase("Accept-Encoding");
    }

    void Respond(httplib::Response& out) {
        if (!has_plain_lines || !HasOneWayToFindItsEnd(request.headers)) {
            return Answer({http_status::kBadRequest}, out);
        }
        if (const int refusal = CodingRefusal(request.headers)) return Answer({refusal}, out);
        std::optional<uint64_t> length;
        if (!request.headers.Find("Transfer-Encoding")) {
            length = ParseNumber<uint64_t>(request.headers.Find("Content-Length").value_or("0"));
            if (!length) return Answer({http_status::kBadRequest}, out);
        }
        BodyReader body(connection, length, body_limit);
        if (body.Refusal() != 0) return Answer({body.Refusal()}, out);

        if (options.streams_body(request)) {
            request.body_reader = &body;
        } else {
            try {
                ReadWhole(body);
            } catch (const HttpError&) {
                return Answer({body.Refusal()}, out);
            }
        }
        HttpResponse response{http_status::kServerError};
        try {
            response = handler(std::move(request));
        } catch (const std::exception& error) {
            if (body.Refusal() == 0) LogError("Exception in an HTTP handler: {}", error.what());
        }
        if (body.Refusal() != 0) response = {body.Refusal()};
        Answer(std::move(response), out);
    }

    void ReadWhole(BodyReader& body) {
        char part[16 * 1024];
        while (const size_t count = body.Read(part)) request.body.append(part, count);
    }

    void Answer(HttpResponse response, httplib::Response& out) {
        connection.BeginAnswer();
        out.status = response.status;
        const bool in_parts = response.body_writer && response.body_length > 0;
        for (const auto& [name, value] : response.headers.list) out.set_header(name, value);
        if (!in_parts) {
            out.body = std::move(response.body);
            return;
        }
        // The library would send a body in parts only from a server that listens itself: we send
        // it once the library has sent the head.
        out.set_header("Content-Length", std::to_string(response.body_length));
        later = {std::move(response.body_writer), response.body_length};
    }

    /// Unless the writer sends the whole body, the connection ends with it cut short.
    void SendInParts() {
        uint64_t sent = 0;
        bool gone = false;
        const HttpResponse::PartSender send = [&](std::string_view part) {
            const size_t fits = std::min<uint64_t>(part.size(), later.length - sent);
            for (size_t at = 0; at < fits && !gone;) {
                const ssize_t count = connection.write(part.data() + at, fits - at);
                gone = count <= 0;
                at += std::max<ssize_t>(count, 0);
            }
            if (!gone) sent += fits;
            return !gone && fits == part.size();
        };
        Guarded("an HTTP body writer", [&] { later.writer(send); });
        if (!gone && sent != later.length) {
            LogError("An HTTP body writer sent {} bytes of the {} that it announced", sent,
                     later.length);
        }
    }

    struct Later {
        HttpResponse::BodyWriter writer;
        uint64_t length = 0;
    };

    Connection& connection;
    const HttpServerOptions& options;
    const HttpServer::Handler& handler;
    HttpRequest request;
    size_t body_limit = 0;
    bool has_plain_lines = false;
    Later later;
};

}  // namespace

class HttpServer::Listener {
public:
    Listener(HttpServerOptions given, Handler handler)
        : options(std::move(given)),
          handler(std::move(handler)),
          socket(Listen(options.address, options.port)),
          thread([this](const std::stop_token& stop) { Run(stop); }) {}

    ~Listener() {
        thread.request_stop();
        shutdown(socket.Get(), SHUT_RDWR);
        thread.join();
        for (const Client& client : clients) client.connection.StopReceiving();
    }

    uint16_t Port() const {
        sockaddr_in6 local{};  // both families keep their port in the same place
        socklen_t size = sizeof local;
        getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&local), &size);
        return ntohs(local.sin6_port);
    }

private:
    struct Client {
        Client(Descriptor accepted, double patience) : connection(std::move(accepted), patience) {}

        Connection connection;
        std::atomic<bool> done = false;
        std::jthread thread;
    };

    void Run(const std::stop_token& stop) {
        const LogScope log_scope(log);
        while (!stop.stop_requested()) {
            Descriptor accepted(accept4(socket.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            clients.remove_if([](const Client& client) { return client.done.load(); });
            if (accepted) {
                Guarded("the HTTP listener", [&] { Admit(std::move(accepted)); });
            } else if (errno == EMFILE || errno == ENFILE) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

    void Admit(Descriptor accepted) {
        Client& client = clients.emplace_back(std::move(accepted), options.patience);
        if (!MakeRoomFor(client)) {
            clients.pop_back();
            return;
        }
        client.thread = std::jthread([this, &client] {
            const LogScope log_scope(log);
            Guarded("an HTTP request",
                    [&] { Exchange(client.connection, options, handler).Run(); });
            client.connection.Finish();
            client.done = true;
        });
    }

    /// Whether a new client may stay. When the server, or the share of the client's address, is
    /// full, it may at the cost of the one among them that is furthest behind the slowest rate in
    /// sending its request, if one is behind: a client that sends at a fair rate is never dropped.
    /// What a client sends counts from when it reaches us, not from when a thread of ours reads it,
    /// which under a flood of connections may be much later.
    bool MakeRoomFor(const Client& newcomer) {
        const std::string& address = newcomer.connection.Remote();
        const bool has_share = options.has_share(address);
        size_t open = 0;
        size_t from_address = 0;
        for (const Client& client : clients) {
            if (&client == &newcomer || client.connection.IsHungUp() || client.done) continue;
            ++open;
            from_address += client.connection.Remote() == address;
        }
        const bool share_full = has_share && from_address >= kConnectionsPerAddress;
        if (!share_full && open < kMaxConnections) return true;

        Connection* slowest = nullptr;
        double slowest_paid = Now();
        bool passed_a_silent_one = false;
        for (Client& client : clients) {  // oldest first
            Connection& connection = client.connection;
            if (&client == &newcomer || !connection.IsReceiving()) continue;
            if (share_full && connection.Remote() != address) continue;
            double paid = connection.PaidUntil();
            if (!connection.HasBeenRead()) {
                // Until it is read a client has paid from the time that it came, and a newer one
                // is never behind an older one that has sent nothing.
                if (passed_a_silent_one) continue;
                const size_t waiting = connection.Waiting();
                passed_a_silent_one = waiting == 0;
                paid += waiting / kSlowestRate;
            }
            if (paid < slowest_paid) {
                slowest = &connection;
                slowest_paid = paid;
            }
        }
        if (slowest) slowest->HangUp();
        return slowest != nullptr;
    }

    const HttpServerOptions options;
    const Handler handler;
    const std::shared_ptr<LogSink> log = LogScope::Current();
    const Descriptor socket;
    std::list<Client> clients;  ///< Oldest first.
    std::jthread thread;
};

HttpServer::HttpServer(HttpServerOptions options, Handler handler)
    : listener(std::make_unique<Listener>(std::move(options), std::move(handler))) {}

HttpServer::~HttpServer() = default;

uint16_t HttpServer::Port() const {
    return listener->Port();
}

}  // namespace engine
