/*
 * Turns each kind of send into a WebRequest and passes it to WebTool. The Send methods put the
 * lobby's address in front of the path, and the GET and POST methods settle the verb. These meet
 * in SendRequest, while an upload builds its own form, and both routes end in Dispatch. The
 * address and client id are read as a request is built, so a change to either affects later
 * requests only.
 */
#include "net/web/web_client.h"

#include "net/network_ids.h"

namespace Tarnwire {

REGISTER_TYPE(WebClient);

void WebClient::OnCreate() {
    engine::Instance<WebClient>() = this;
    client_id = NetworkTool::GenerateRandomUInt64();
}

void WebClient::SetDefaultUrl(const std::string& host, uint16_t port) {
    constexpr uint16_t kHttpPort = 80;
    url = "http://" + host;
    // Port 80 is what http implies, so it is left out; port 8080 adds ":8080".
    if (port != kHttpPort) url += engine::Format(":{}", port);
}

void WebClient::Send(const std::string& path, WebCallback callback) {
    SendGetRequest(url + "/" + path, std::move(callback));
}

void WebClient::Send(const std::string& path, uint64_t data, WebCallback callback) {
    // The body is the bare decimal number, such as 42, which is valid JSON by itself.
    SendPostJsonRequest(url + "/" + path, std::to_string(data), std::move(callback));
}

void WebClient::SendGetRequest(const std::string& to, WebCallback callback) {
    SendGetJsonRequest(to, "", std::move(callback));
}

void WebClient::SendPostRequest(const std::string& to, WebCallback callback) {
    SendPostJsonRequest(to, "", std::move(callback));
}

void WebClient::SendGetJsonRequest(const std::string& to, const std::string& json_data,
                                   WebCallback callback) {
    SendRequest(to, WebRequest::METHOD_GET, json_data, std::move(callback));
}

void WebClient::SendPostJsonRequest(const std::string& to, const std::string& json_data,
                                    WebCallback callback) {
    SendRequest(to, WebRequest::METHOD_POST, json_data, std::move(callback));
}

void WebClient::SendRequest(const std::string& to, std::string_view method,
                            const std::string& json_data, WebCallback callback) {
    Dispatch(WebRequest::Create(to, method, json_data, std::to_string(client_id),
                                WebRequest::kUsualTimeout),
             std::move(callback));
}

void WebClient::SendUploadRequest(const std::string& to, const std::string& path,
                                  std::span<const uint8_t> data, WebCallback callback) {
    Dispatch(WebRequest::CreateImageUploadForm(to, path, data, std::to_string(client_id)),
             std::move(callback));
}

void WebClient::Dispatch(WebRequest request, WebCallback callback) {
    // Those who ask share our scene, and are gone when we are.
    const engine::Ref<WebClient> self = this;
    // The request is not tied to this component and may finish after it is gone, so the wrapper
    // tests `self` before it calls anything. It also tests `callback`, which callers may leave
    // empty.
    WebTool::SendRequestAsync(std::move(request),
                              [self, callback = std::move(callback)](const WebResponse& response) {
                                  if (self && callback) callback(response);
                              });
}

}  // namespace Tarnwire
