/*
 * Builds HTTP requests, performs them and reads what came of them. The Create functions all lead
 * to Build, and those that take a token pass through BuildWithBody on the way. Perform then fills
 * in either the answer or the connection error, and GetResponse and GetHeadResponse turn that into
 * plain results, so they belong after it.
 */
#include "net/web/web_request.h"

#include <ctime>

#include "engine/os/http_client.h"
#include "engine/os/secrets.h"

namespace Tarnwire {
namespace {

constexpr const char* kJson = "application/json";
constexpr const char* kPng = "image/png";

// A view of the same bytes with an explicit length, so a zero byte inside an image does not end
// it. It is valid only as long as the bytes are.
std::string_view AsText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

WebRequest Build(const std::string& url, std::string_view method, const std::string& content_type,
                 int timeout) {
    WebRequest request{.http = {std::string(method), url}, .timeout = timeout};
    // An empty content type sends no such header, which is what CreateHeader relies on.
    if (!content_type.empty()) request.http.headers.Add("Content-Type", content_type);
    return request;
}

WebRequest BuildWithBody(const std::string& url, std::string_view method,
                         const std::string& content_type, std::string_view body,
                         const std::string& token, int timeout) {
    WebRequest request = Build(url, method, content_type, timeout);
    request.http.headers.Add("Authorization", token);
    // The body is sent only when the method is not GET and a content type is given. A GET with
    // JSON data therefore keeps its headers but goes out without the data.
    if (method != WebRequest::METHOD_GET && !content_type.empty()) request.http.body = body;
    return request;
}

/// "Sun, 06 Nov 1994 08:49:37 GMT" as local time; the default date for anything else.
engine::DateTime ParseHttpDate(const std::string& text) {
    std::tm time{};
    if (!strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &time)) return {};
    // The parsed fields are UTC, so timegm makes them a point in time and localtime_r writes the
    // local fields back over them. A tm counts years from 1900 and months from 0: November 1994 is
    // held as 94 and 10, hence the additions below.
    const std::time_t seconds = timegm(&time);
    localtime_r(&seconds, &time);
    return engine::DateTime::FromLocal(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
                                       time.tm_hour, time.tm_min, time.tm_sec);
}

}  // namespace

WebRequest WebRequest::Create(const std::string& url, int timeout) {
    return Build(url, METHOD_GET, kJson, timeout);
}

WebRequest WebRequest::Create(const std::string& url, std::string_view method,
                              const std::string& json_data, const std::string& token, int timeout) {
    return BuildWithBody(url, method, kJson, json_data, token, timeout);
}

WebRequest WebRequest::CreateRaw(const std::string& url, std::string_view method,
                                 const std::string& contentType, std::span<const uint8_t> data,
                                 const std::string& token, int timeout) {
    return BuildWithBody(url, method, contentType, AsText(data), token, timeout);
}

WebRequest WebRequest::CreateHeader(const std::string& url) {
    return Build(url, "HEAD", "", kUsualTimeout);
}

WebRequest WebRequest::CreateTexture(const std::string& url) {
    return Build(url, METHOD_GET, kPng, kTransferTimeout);
}

WebRequest WebRequest::CreateImageUploadForm(const std::string& url, const std::string& path,
                                             std::span<const uint8_t> data,
                                             const std::string& token) {
    // A receiver splits the form at the boundary, so it must not occur inside the path or the
    // image. Each part opens with two dashes and the boundary, and two more dashes after the last
    // one close the form.
    const std::string boundary = engine::SecretToken();
    const std::string form = engine::Format(
        "--{0}\r\nContent-Disposition: form-data; name=\"path\"\r\n"
        "Content-Type: text\r\n\r\n{1}\r\n"
        "--{0}\r\nContent-Disposition: form-data; name=\"data\"; filename=\"file.png\"\r\n"
        "Content-Type: {2}\r\n\r\n{3}\r\n"
        "--{0}--\r\n",
        boundary, path, kPng, AsText(data));
    return BuildWithBody(url, METHOD_POST, "multipart/form-data; boundary=" + boundary, form, token,
                         kTransferTimeout);
}

void WebRequest::Perform() {
    // A failure is kept as text instead of leaving this method. `answer` then stays empty, which
    // is how the readers below tell a failed connection from an HTTP error.
    try {
        answer = engine::SendHttp(http, timeout);
    } catch (const std::exception& error) {
        connection_error = error.what();
    }
}

WebResponse WebRequest::GetResponse(const WebRequest& finished) {
    // Without an answer, the status stays 0 and the error is the connection's. An answer of 404
    // gives status 404, its body and the error "HTTP 404".
    if (!finished.answer) return {.error = finished.connection_error};
    const engine::HttpResponse& answer = *finished.answer;
    const bool success = answer.IsSuccess();
    return {success, answer.status, answer.body,
            success ? "" : engine::Format("HTTP {}", answer.status)};
}

HeadResponse WebRequest::GetHeadResponse(const WebRequest& finished) {
    if (!finished.answer) return {};
    const engine::HttpResponse& answer = *finished.answer;
    // A missing header reads as empty text, which then gives the default date, size 0 or an empty
    // content type.
    const auto header = [&](const char* name) { return answer.headers.Find(name).value_or(""); };
    return {answer.IsSuccess(), answer.status, ParseHttpDate(header("Last-Modified")),
            WebTool::Parse(header("Content-Length"), 0), header("Content-Type")};
}

}  // namespace Tarnwire
