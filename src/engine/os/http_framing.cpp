#include "engine/os/http_framing.h"

#include <algorithm>

#include "engine/base/text.h"

namespace engine::http_framing {
namespace {

/// The characters of a token, which a header's name is.
bool IsToken(std::string_view text) {
    const auto is_token_character = [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    };
    return !text.empty() && std::ranges::all_of(text, is_token_character);
}

size_t Count(const HttpHeaders& headers, std::string_view name) {
    return std::ranges::count_if(headers.list, [name](const auto& header) {
        return ToLower(header.first) == ToLower(name);
    });
}

/// 0 when a request has no Transfer-Encoding or "chunked" alone; else how it is answered.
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

}  // namespace

std::optional<HttpHeaders> HeadersOf(std::string_view head) {
    HttpHeaders headers;
    for (bool first = true; !head.empty(); first = false) {
        std::string_view line = head.substr(0, head.find('\n') + 1);
        head.remove_prefix(line.size());
        if (!line.ends_with("\r\n")) return std::nullopt;
        line.remove_suffix(2);
        if (line.find('\r') != line.npos) return std::nullopt;
        if (first || line.empty()) continue;  // the request's line, and the blank one at the end
        const size_t colon = line.find(':');
        if (colon == line.npos || !IsToken(line.substr(0, colon))) return std::nullopt;
        headers.Add(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
    }
    return headers;
}

BodyEnd BodyEndOf(const HttpHeaders& headers) {
    // Two lengths, or a length beside chunks, may be read one way by us and another in front.
    const size_t lengths = Count(headers, "Content-Length");
    if (lengths > 1 || (lengths == 1 && Count(headers, "Transfer-Encoding") > 0)) {
        return {http_status::kBadRequest};
    }
    if (const int refusal = CodingRefusal(headers)) return {refusal};
    if (headers.Find("Transfer-Encoding")) return {};
    const auto length = ParseNumber<uint64_t>(headers.Find("Content-Length").value_or("0"));
    if (!length) return {http_status::kBadRequest};
    return {0, length};
}

}  // namespace engine::http_framing
