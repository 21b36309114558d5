/*
 * Finds addresses in three ways: from the engine's resolver for names, from this machine's own
 * host name, and from a web service for the public address. The text-returning functions report a
 * missing address as an empty text rather than as an optional.
 */
#include "net/network_addresses.h"

#include "net/network_data.h"
#include "net/web/web_request.h"

namespace Tarnwire::NetworkTool {

std::optional<engine::IpAddress> ResolveDns(const std::string& url) {
    const std::vector<engine::IpAddress> addresses = engine::ResolveHost(url);
    if (addresses.empty()) return std::nullopt;
    return addresses.front();
}

std::optional<engine::IpAddress> ResolveDnsReverse(const std::string& url) {
    return ResolveDns(url);  // the resolver gives the entry of an address as it does a name's
}

std::string HostToIP(const std::string& host) {
    auto address = engine::ParseIpAddress(host);
    // A text that already is an address skips the look-up, and with it the wait and the resolver's
    // errors.
    if (!address) address = ResolveDns(host);
    return address ? address->text : "";
}

std::string GetLocalIp() {
    for (const engine::IpAddress& address : engine::ResolveHost(engine::LocalHostName())) {
        if (address.IsV4()) return address.text;
    }
    return "";
}

void GetOnlineIp(std::function<void(const std::string&)> callback) {
    if (!callback) return;
    const NetworkData* settings = NetworkData::Get();
    if (!settings || settings->public_ip_url.empty()) return callback("");
    // The lambda holds its own copy of the callback, because the answer may come after this
    // function has returned.
    WebTool::SendRequest(settings->public_ip_url, [callback](const WebResponse& response) {
        callback(response.success ? std::string(engine::Trim(response.data)) : "");
    });
}

}  // namespace Tarnwire::NetworkTool
