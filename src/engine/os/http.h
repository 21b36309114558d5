#pragma once

#include <optional>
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
inline constexpr int kUnavailable = 503;
}  // namespace http_status

struct HttpHeaders {
    /// The first header of that name, in any letter case.
    std::optional<std::string> Find(std::string_view name) const;
    void Add(std::string name, std::string value) {
        list.emplace_back(std::move(name), std::move(value));
    }

    std::vector<std::pair<std::string, std::string>> list;
};

struct HttpRequest {
    /// The decoded value of a parameter of the target's query.
    std::optional<std::string> Query(std::string_view key) const;

    std::string method = "GET";
    /// To a client the whole URL; to a server the path and query as they were sent.
    std::string target;
    HttpHeaders headers;
    std::string body;
    /// To a server the IP address that sent it, with an IPv4 address in its own form.
    std::string remote_address;
};

struct HttpResponse {
    bool IsSuccess() const { return status >= 200 && status <= 299; }

    int status = http_status::kOk;
    std::string body;
    HttpHeaders headers;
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
