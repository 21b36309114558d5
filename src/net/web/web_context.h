#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/os/http.h"
#include "net/web/web_tool.h"

namespace Tarnwire {

/// A received request, whose client waits for one answer.
class WebExchange {
public:
    using Deliver = std::function<void(engine::HttpResponse)>;

    WebExchange(engine::HttpRequest request, Deliver deliver)
        : request(std::move(request)), deliver(std::move(deliver)) {}
    WebExchange(const WebExchange&) = delete;
    /// A request that nobody holds any longer is closed with an empty 200.
    ~WebExchange() { Answer({}); }

    /// False when it was answered before.
    bool Answer(engine::HttpResponse response);

    const engine::HttpRequest request;

private:
    Deliver deliver;
};

/// A request as its handler sees it. Keep a copy to answer in a later frame.
class WebContext {
public:
    static WebContext Create(std::shared_ptr<WebExchange> http);

    // The first answer counts; another is logged and dropped.

    void SendResponse() { Close(); }
    void SendResponse(std::string_view value) { Send(engine::http_status::kOk, value); }
    void SendResponse(uint64_t value) { SendResponse(std::to_string(value)); }
    template <class T>
        requires requires(T& record, engine::Fields& fields) { record.Describe(fields); }
    void SendResponse(const T& value) {
        SendResponse(WebTool::ToJson(value));
    }
    void SendResponse(std::span<const uint8_t> bytes, int code);
    void SendError(std::string_view value) { Send(engine::http_status::kBadRequest, value); }
    void Close() { Send(engine::http_status::kOk, ""); }

    // What does not parse reads as a default record, or as 0.

    template <class T>
    T GetData() const {
        return WebTool::JsonToObject<T>(data);
    }
    uint64_t GetInt64() const { return WebTool::ParseUInt64(data); }
    int GetInt() const { return WebTool::Parse(data, 0); }
    uint64_t GetClientID() const { return WebTool::ParseUInt64(token.value_or("")); }
    std::optional<std::string> GetQuery(std::string_view key) const {
        return http->request.Query(key);
    }

    std::shared_ptr<WebExchange> http;
    /// The "Authorization" header.
    std::optional<std::string> token;
    /// Without the leading slash, but with any query.
    std::string path;
    std::string data;

private:
    void Send(int status, std::string_view body);
};

}  // namespace Tarnwire
