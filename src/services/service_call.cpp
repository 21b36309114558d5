/*
 * Each call is one blocking POST whose answer comes back as a body or as an exception. The address
 * is read once, when the line is made, so a later SetServiceUrl only reaches lines made after it.
 */
#include "services/service_call.h"

#include "engine/os/http_client.h"
#include "engine/os/resolver.h"
#include "services/service_settings.h"

namespace services {

ServiceLine::ServiceLine(std::string authorization)
    : url(ServiceUrl()), authorization(std::move(authorization)) {}

std::string ServiceLine::Post(std::string_view path, std::string body) const {
    constexpr size_t kLongestReason = 200;  // a proxy may answer with a whole page
    if (url.empty()) throw engine::HttpError("No address is set for the online services");

    engine::HttpRequest request{"POST", url + std::string(path), {}, std::move(body)};
    request.headers.Add("Content-Type", "application/octet-stream");
    if (!authorization.empty()) request.headers.Add("Authorization", authorization);
    engine::HttpResponse response =
        engine::SendHttp(request, kLongestCallSeconds, kPatienceSeconds);
    if (response.IsSuccess()) return std::move(response.body);

    const std::string reason = engine::Format(
        "{} (HTTP {})", engine::TruncateUtf8(response.body, kLongestReason), response.status);
    // Any unsuccessful status below kServerError is laid to the request, the rest to the service.
    if (response.status < engine::http_status::kServerError)
        throw ClientError(response.status, reason);
    throw ServerError(response.status, reason);
}

std::string ServiceLine::Resolve(const std::string& host) const {
    const std::string name = host.empty() ? engine::Url::Parse(url).value().host : host;
    // The first IPv4 address in the resolver's order wins. A name that has only IPv6 addresses
    // ends in the ResolveError below.
    for (const engine::IpAddress& address : engine::ResolveHost(name)) {
        if (address.IsV4()) return address.text;
    }
    throw engine::ResolveError(name + " has no IPv4 address");
}

}  // namespace services
