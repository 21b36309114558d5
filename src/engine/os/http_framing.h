#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/os/http.h"

// How a request's head is read, and where its body ends. A proxy in front reads the same bytes
// before us: wherever the two of us could read them otherwise, the request is refused, or the
// proxy might see a second request where we saw a body, or other headers than we do.
namespace engine::http_framing {

/// The headers of a request's head as it came, line and headers ending in the blank line. None
/// unless every line ends in CR LF, none is folded onto the one before it, and every header's
/// name is a token that runs to its colon.
std::optional<HttpHeaders> HeadersOf(std::string_view head);

/// Where a request's body ends: after so many bytes, or with an empty chunk.
struct BodyEnd {
    /// 0 when the headers tell it one way; else how the request is answered.
    int refusal = 0;
    /// None for a body in chunks.
    std::optional<uint64_t> length;
};

/// A request must have one length, or "chunked" alone, which is all that we decode.
BodyEnd BodyEndOf(const HttpHeaders& headers);

}  // namespace engine::http_framing
