#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/os/address_share.h"
#include "engine/os/http.h"

namespace engine {

struct HttpServerOptions {
    static constexpr size_t kUsualBodyLimit = 64 * 1024;
    /// The longest request line and headers that are read, as a proxy's usual buffer for them.
    /// Every connection may hold one while it arrives, so it is kept short; a longer head is
    /// answered 400.
    static constexpr size_t kLongestHead = 8 * 1024;

    /// An IP address of this machine; empty for all of them.
    std::string address;
    /// 0 takes a free one.
    uint16_t port = 0;
    /// How large a request's body may be, told from its target and headers. A larger one, however
    /// it is encoded, is answered 413.
    std::function<size_t(const HttpRequest&)> body_limit = [](auto&) { return kUsualBodyLimit; };
    /// Whether a request, told from its target and headers, is handed to the handler before its
    /// body has been read, with `HttpRequest::body_reader` set. Its body limit holds all the same.
    std::function<bool(const HttpRequest&)> streams_body = [](auto&) { return false; };
    /// Seconds in which a request must arrive. A long one earns more for as long as it flows.
    double patience = 10;
    /// Whether the connections from an address, as the socket sees it, count against a share of
    /// the server's for its party (`ShareOf`: an IPv6 address by its /64). A proxy on this machine
    /// carries everyone, so by default loopback has none, and the proxy must keep the share.
    std::function<bool(const std::string& address)> has_share = [](const std::string& address) {
        return !IsLoopback(address);
    };
};

/// Plain HTTP, one request to a connection, at most 256 connections at once and 32 of one party.
/// It serves from construction to destruction, and a client that is slow, silent or talks
/// nonsense holds up nobody else.
class HttpServer {
public:
    /// Runs on the connection's own thread, which has no runtime. An exception is answered 500.
    using Handler = std::function<HttpResponse(HttpRequest)>;

    /// Throws HttpError when the port cannot be opened.
    HttpServer(HttpServerOptions options, Handler handler);
    /// Hangs up on requests that are still arriving, and waits for the handlers that run.
    ~HttpServer();

    uint16_t Port() const;

private:
    class Listener;
    std::unique_ptr<Listener> listener;
};

}  // namespace engine
