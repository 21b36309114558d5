#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/os/http.h"
#include "engine/os/http_connection.h"

// Bodies in parts: a request's as it arrives, an answer's as its writer makes it, so that neither
// is ever held whole.
namespace engine::http_body {

/// A request's body as it arrives: so many bytes, or chunks until an empty one. Once it is all in,
/// the connection's request is whole, however long its handler takes.
class BodyReader final : public HttpBodyReader {
public:
    /// Without a length the body comes in chunks.
    BodyReader(http_connection::Connection& connection, std::optional<uint64_t> length,
               size_t limit);

    /// How the request is answered since its body broke off or broke its limit; 0 while it has
    /// not.
    int Refusal() const { return refusal; }

    size_t Read(std::span<char> into) override;

private:
    [[noreturn]] void Refuse(int status);
    void StartChunk();
    /// Without its CR LF.
    std::string ReadLine();

    http_connection::Connection& connection;
    const bool chunked;
    uint64_t left;
    const size_t limit;
    uint64_t taken = 0;
    bool ended = false;
    int refusal = 0;
};

/// Sends the `length` bytes that `writer` makes. Unless it makes them all, the connection ends with
/// the body cut short.
void SendInParts(http_connection::Connection& connection, const HttpResponse::BodyWriter& writer,
                 uint64_t length);

}  // namespace engine::http_body
