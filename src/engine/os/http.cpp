/*
 * Looks up headers and query parameters, names the source of a request and takes URLs apart.
 * `Query` cuts the raw target into pairs before `DecodeQueryText` runs on each piece, so an
 * escaped "&" or "=" stays part of its name or value.
 */
#include "engine/os/http.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>

#include "engine/base/text.h"
#include "engine/os/address_share.h"

namespace engine {
namespace {

std::string DecodeQueryText(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t byte = text[i] == '+' ? ' ' : text[i];
        if (text[i] == '%' && i + 2 < text.size()) {
            uint8_t escaped = 0;
            // The escape counts only if both digits were read: "%41" becomes "A", while "%4g"
            // keeps its percent sign as plain text.
            if (std::from_chars(&text[i + 1], &text[i + 2] + 1, escaped, 16).ptr > &text[i + 2]) {
                byte = escaped;
                i += 2;
            }
        }
        decoded += static_cast<char>(byte);
    }
    return decoded;
}

}  // namespace

std::optional<std::string> HttpHeaders::Find(std::string_view name) const {
    const std::string wanted = ToLower(name);
    for (const auto& [key, value] : list) {
        if (ToLower(key) == wanted) return value;
    }
    return std::nullopt;
}

std::optional<std::string> HttpRequest::Query(std::string_view key) const {
    const size_t mark = target.find('?');
    if (mark == target.npos) return std::nullopt;
    for (const std::string_view pair : Split(std::string_view(target).substr(mark + 1), '&')) {
        const size_t equals = pair.find('=');
        if (DecodeQueryText(pair.substr(0, equals)) != key) continue;
        // The first match wins, and a name without "=" is present but empty: "?a&b=1" gives "" for
        // "a".
        return equals == pair.npos ? "" : DecodeQueryText(pair.substr(equals + 1));
    }
    return std::nullopt;
}

std::string HttpRequest::Source() const {
    std::string address = remote_address;
    const auto forwarded = headers.Find("X-Forwarded-For");
    // The header is believed only from a loopback address, as a remote client could write anything
    // into it. Without a comma, `rfind` gives npos, and adding 1 wraps to 0, which takes the whole
    // value.
    if (forwarded && IsLoopback(address)) {
        // Each proxy adds the address that it was reached from.
        address = Trim(std::string_view(*forwarded).substr(forwarded->rfind(',') + 1));
    }
    return ShareOf(address);
}

std::optional<Url> Url::Parse(std::string_view text) {
    const auto is_blank_or_control = [](unsigned char c) { return c <= ' '; };
    const size_t scheme_end = text.find("://");
    if (scheme_end == text.npos || std::ranges::any_of(text, is_blank_or_control)) return {};
    const std::string scheme = ToLower(text.substr(0, scheme_end));
    if (scheme != "http" && scheme != "https") return {};

    Url url{.secure = scheme == "https"};
    text.remove_prefix(scheme_end + 3);
    std::string_view host = text.substr(0, text.find_first_of("/?"));
    url.target = text.substr(host.size());
    if (!url.target.starts_with('/')) url.target.insert(0, "/");

    url.port = url.secure ? 443 : 80;
    // The colons in "[::1]" are part of the address, hence the test for the bracket; "[::1]:8080"
    // splits at its last colon.
    if (const size_t colon = host.rfind(':'); colon != host.npos && !host.ends_with(']')) {
        // A port that does not parse becomes 0, which is refused below together with a literal 0.
        url.port = ParseNumber<uint16_t>(host.substr(colon + 1)).value_or(0);
        host = host.substr(0, colon);
    }
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    url.host = host;
    if (url.host.empty() || url.port == 0) return {};
    return url;
}

}  // namespace engine
