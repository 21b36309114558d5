#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the HTTP client and the HTTP server have in common.
namespace engine {

/// A server could not start, or a request got no answer.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace http_status {
inline constexpr int kOk = 200;
inline constexpr int kBadRequest = 400;
inline constexpr int kUnauthorized = 401;
inline constexpr int kForbidden = 403;
inline constexpr int kNotFound = 404;
inline constexpr int kTooLarge = 413;
inline constexpr int kServerError = 500;
inline constexpr int kNotImplemented = 501;
inline constexpr int kUnavailable = 503;
inline constexpr int kInsufficientStorage = 507;
}  // namespace http_status

struct HttpHeaders {
    /// The first header of that name, in any letter case.
    std::optional<std::string> Find(std::string_view name) const;
    void Add(std::string name, std::string value) {
        list.emplace_back(std::move(name), std::move(value));
    }

    std::vector<std::pair<std::string, std::string>> list;
};

/// Reads a request's body as it arrives, for a handler that takes it in parts.
class HttpBodyReader {
public:
    /// Fills the start of `into` and gives how many bytes it filled: 0 once the whole body has
    /// been read. Throws HttpError when the body stops arriving, or would break its limit.
    virtual size_t Read(std::span<char> into) = 0;

protected:
    ~HttpBodyReader() = default;
};

struct HttpRequest {
    /// The decoded value of a parameter of the target's query.
    std::optional<std::string> Query(std::string_view key) const;
    /// To a server, whom the request counts against: its address, or the one that a proxy on this
    /// machine names in "X-Forwarded-For", as `ShareOf` counts it.
    std::string Source() const;

    std::string method = "GET";
    /// To a client the whole URL; to a server the path and query as they were sent.
    std::string target;
    HttpHeaders headers;
    std::string body;
    /// To a server's handler of a request that it takes before its body (see
    /// `HttpServerOptions::streams_body`): the body, which `body` then does not hold. It is valid
    /// for the length of the handler's call.
    HttpBodyReader* body_reader = nullptr;
    /// To a server the IP address that sent it, with an IPv4 address in its own form.
    std::string remote_address;
};

struct HttpResponse {
    /// Sends one part of a body, and gives false once the client has gone.
    using PartSender = std::function<bool(std::string_view part)>;
    /// Sends a whole body in parts, in order.
    using BodyWriter = std::function<void(const PartSender& send)>;

    bool IsSuccess() const { return status >= 200 && status <= 299; }

    int status = http_status::kOk;
    std::string body;
    HttpHeaders headers;
    /// From a server: when set, the body is the `body_length` bytes that this sends, in place of
    /// `body`, so that a large one is never held whole. It runs after the handler has returned,
    /// on the handler's thread.
    BodyWriter body_writer;
    uint64_t body_length = 0;
};

/// The pieces of an "http://" or "https://" address.
struct Url {
    static std::optional<Url> Parse(std::string_view text);

    bool secure = false;
    std::string host;
    int port = 0;
    std::string target;  ///< Path and query; at least "/".
};

}  // namespace engine
