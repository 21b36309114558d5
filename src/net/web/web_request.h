#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/date_time.h"
#include "engine/os/http.h"
#include "net/web/web_tool.h"

namespace Tarnwire {

struct WebResponse {
    /// Both give 0 for a body that is no such number.
    uint64_t GetInt64() const { return WebTool::ParseUInt64(data); }
    int GetInt() const { return WebTool::Parse(data, 0); }
    template <class T>
    T GetData() const {
        return WebTool::JsonToObject<T>(data);
    }

    bool success = false;  ///< The status is from 200 to 299.
    int64_t status = 0;    ///< 0 when nothing answered.
    std::string data;
    std::string error;
};

struct HeadResponse {
    bool success = false;
    int64_t status = 0;
    engine::DateTime last_edit;
    int size = 0;
    std::string content_type;
};

/// A request to hand to `WebTool::SendRequest`, and then what came of it. Time-outs are seconds.
struct WebRequest {
    static constexpr std::string_view METHOD_GET = "GET";
    static constexpr std::string_view METHOD_POST = "POST";
    static constexpr std::string_view METHOD_PATCH = "PATCH";
    static constexpr std::string_view METHOD_DELETE = "DELETE";

    static constexpr int kUsualTimeout = 5;
    static constexpr int kTransferTimeout = 200;

    /// A GET without a token.
    static WebRequest Create(const std::string& url, int timeout);
    static WebRequest Create(const std::string& url, std::string_view method,
                             const std::string& json_data, const std::string& token, int timeout);
    static WebRequest CreateRaw(const std::string& url, std::string_view method,
                                const std::string& contentType, std::span<const uint8_t> data,
                                const std::string& token, int timeout);
    static WebRequest CreateHeader(const std::string& url);
    static WebRequest CreateTexture(const std::string& url);
    static WebRequest CreateImageUploadForm(const std::string& url, const std::string& path,
                                            std::span<const uint8_t> data,
                                            const std::string& token);

    static WebResponse GetResponse(const WebRequest& finished);
    static HeadResponse GetHeadResponse(const WebRequest& finished);

    /// Blocks until the request is finished. `WebTool` does this on a worker.
    void Perform();

    engine::HttpRequest http;
    int timeout = kTransferTimeout;
    /// Once finished: the answer, or why there is none.
    std::optional<engine::HttpResponse> answer;
    std::string connection_error;
};

}  // namespace Tarnwire
