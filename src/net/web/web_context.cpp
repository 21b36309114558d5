/*
 * Turns a received HTTP request into the context that a handler works with, and carries the
 * handler's answer back. Create takes the path, token and body text out of the request and keeps a
 * share in the exchange. Every send from the context ends in WebExchange::Answer.
 */
#include "net/web/web_context.h"

#include <cstring>
#include <utility>

#include "engine/base/log.h"

namespace Tarnwire {
namespace {

/// The body as UTF-8, which is also what an unknown character set is taken for.
std::string BodyText(const engine::HttpRequest& request) {
    const std::string& body = request.body;
    const std::string type = engine::ToLower(request.headers.Find("Content-Type").value_or(""));
    if (type.ends_with("charset=utf-16") || type.ends_with("charset=utf-16le")) {
        // Two bytes make one unit, so an odd last byte is dropped: 5 bytes give 2 units.
        std::u16string units(body.size() / 2, 0);
        std::memcpy(units.data(), body.data(), units.size() * 2);
        if (units.starts_with(u'\uFEFF')) units.erase(0, 1);
        return engine::ToUtf8(units);
    }
    if (type.ends_with("charset=iso-8859-1")) {
        std::u16string units;
        // ISO-8859-1 bytes equal their Unicode code points, so 0xE9 becomes U+00E9.
        for (const unsigned char byte : body) units += byte;
        return engine::ToUtf8(units);
    }
    return body;
}

}  // namespace

bool WebExchange::Answer(engine::HttpResponse response) {
    if (!deliver) return false;
    // `deliver` is emptied before it is called, so a second answer finds nothing to call, even one
    // made during the first.
    std::exchange(deliver, nullptr)(std::move(response));
    return true;
}

WebContext WebContext::Create(std::shared_ptr<WebExchange> http) {
    const engine::HttpRequest& request = http->request;
    WebContext context;
    if (!request.target.empty()) context.path = request.target.substr(1);
    context.token = request.headers.Find("Authorization");
    context.data = BodyText(request);
    context.http = std::move(http);
    return context;
}

void WebContext::SendResponse(std::span<const uint8_t> bytes, int code) {
    Send(code, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void WebContext::Send(int status, std::string_view body) {
    if (!http->Answer({status, std::string(body)})) {
        engine::LogInfo("The request \"{}\" was already answered", path);
    }
}

}  // namespace Tarnwire
