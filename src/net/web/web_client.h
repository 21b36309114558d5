#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "net/web/web_request.h"

namespace Tarnwire {

/// Talks to the lobby server in this device's name: every request carries the client id.
/// A callback runs once, in a later frame, unless this component has been destroyed by then.
class WebClient : public engine::Component {
public:
    static WebClient* Get() { return engine::Instance<WebClient>(); }

    void SetDefaultUrl(const std::string& host, uint16_t port);
    const std::string& Url() const { return url; }
    void SetClientID(uint64_t id) { client_id = id; }
    uint64_t GetClientID() const { return client_id; }

    // To a path of the lobby: a GET, or a POST of a number or a record

    void Send(const std::string& path, WebCallback callback = {});
    void Send(const std::string& path, uint64_t data, WebCallback callback = {});
    template <class T>
        requires requires(T& record, engine::Fields& fields) { record.Describe(fields); }
    void Send(const std::string& path, const T& data, WebCallback callback = {}) {
        SendPostJsonRequest(url + "/" + path, WebTool::ToJson(data), std::move(callback));
    }

    // To any address

    void SendGetRequest(const std::string& to, WebCallback callback = {});
    void SendPostRequest(const std::string& to, WebCallback callback = {});
    /// A GET has no body, so `json_data` stays here.
    void SendGetJsonRequest(const std::string& to, const std::string& json_data,
                            WebCallback callback = {});
    void SendPostJsonRequest(const std::string& to, const std::string& json_data,
                             WebCallback callback = {});
    void SendRequest(const std::string& to, std::string_view method, const std::string& json_data,
                     WebCallback callback = {});
    void SendUploadRequest(const std::string& to, const std::string& path,
                           std::span<const uint8_t> data, WebCallback callback = {});

private:
    void OnCreate() override;
    void Dispatch(WebRequest request, WebCallback callback);

    std::string url;
    /// Random until the lobby issues one.
    uint64_t client_id = 0;
};

}  // namespace Tarnwire
