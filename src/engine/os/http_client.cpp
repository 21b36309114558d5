#include "engine/os/http_client.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/base/text.h"

namespace engine {
namespace {

using Duration = std::chrono::duration<double>;

constexpr size_t kMaxResponseSize = 64 * 1024 * 1024;
/// However long a transfer may take, a server that is there picks up sooner than this.
constexpr Duration kLongestConnect{5};

std::unique_ptr<httplib::ClientImpl> MakeClient(const Url& url, Duration patience) {
    std::unique_ptr<httplib::ClientImpl> client;
    if (url.secure) {
        client = std::make_unique<httplib::SSLClient>(url.host, url.port);
    } else {
        client = std::make_unique<httplib::ClientImpl>(url.host, url.port);
    }
    const auto exact = [](Duration time) {
        return std::chrono::duration_cast<std::chrono::microseconds>(time);
    };
    client->set_connection_timeout(exact(std::min(patience, kLongestConnect)));
    client->set_read_timeout(exact(patience));
    client->set_write_timeout(exact(patience));
    client->set_tcp_nodelay(true);
    client->set_url_encode(false);
    return client;
}

/// The library's time-outs are for each read, so a server that drips bytes would never meet them.
std::jthread StopAfter(httplib::ClientImpl& client, Duration limit) {
    return std::jthread([&client, limit](const std::stop_token& done) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any().wait_for(lock, done, limit, [] { return false; });
        if (!done.stop_requested()) client.stop();
    });
}

std::string_view Explain(httplib::Error error) {
    switch (error) {
        case httplib::Error::Connection:
        case httplib::Error::ConnectionTimeout: return "Cannot connect to";
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLLoadingCerts: return "Cannot make a secure connection to";
        case httplib::Error::SSLServerVerification: return "Cannot trust the certificate of";
        case httplib::Error::Canceled: return "Too large an answer from";
        default: return "No answer from";
    }
}

}  // namespace

HttpResponse SendHttp(const HttpRequest& request, double seconds, double patience) {
    const std::optional<Url> url = Url::Parse(request.target);
    if (!url) throw HttpError(Format("\"{}\" is not an http or https address", request.target));

    HttpResponse response;
    httplib::Request outgoing;
    outgoing.method = request.method;
    outgoing.path = url->target;
    for (const auto& [name, value] : request.headers.list) outgoing.set_header(name, value);
    if (!request.body.empty()) {
        // Given as a string, the body would be copied whole once more after the connection is
        // made, and a server under a flood of connections drops one that stays silent so long.
        // These fields are the library's own for a body that it reads from elsewhere.
        outgoing.content_length_ = request.body.size();
        outgoing.content_provider_ = [&body = request.body](size_t at, size_t length,
                                                            httplib::DataSink& sink) {
            return sink.write(body.data() + at, std::min(length, body.size() - at));
        };
        if (!request.headers.Find("Content-Type")) {
            outgoing.set_header("Content-Type", "text/plain");  // as the library would say
        }
    }
    outgoing.content_receiver = [&response](const char* bytes, size_t count, uint64_t, uint64_t) {
        response.body.append(bytes, count);
        return response.body.size() <= kMaxResponseSize;
    };

    const auto client = MakeClient(*url, Duration(std::min(patience, seconds)));
    const std::jthread watchdog = StopAfter(*client, Duration(seconds));
    httplib::Response incoming;
    httplib::Error error = httplib::Error::Success;
    if (!client->send(outgoing, incoming, error)) {
        throw HttpError(Format("{} {}:{}", Explain(error), url->host, url->port));
    }
    response.status = incoming.status;
    for (const auto& [name, value] : incoming.headers) response.headers.Add(name, value);
    return response;
}

}  // namespace engine
