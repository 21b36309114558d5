#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/json_record.h"
#include "engine/os/http.h"
#include "engine/os/workers.h"
#include "services/service_error.h"

// How the clients in this folder reach the services: every call is a POST to a path.
namespace services {

/// Made on the main thread, used on a worker.
class ServiceLine {
public:
    /// How long any call waits for the services to say something: to take the connection, to
    /// take more of the request, or to go on with the answer. Services that stay silent longer
    /// are given up, whatever the call.
    static constexpr double kPatienceSeconds = 10;
    /// The whole of a call that moves the largest save over a slow link.
    static constexpr double kLongestCallSeconds = 200;

    /// To this device's `ServiceUrl`.
    explicit ServiceLine(std::string authorization = "");

    /// Blocks, and gives the answer's body. Throws ClientError, ServerError or engine::HttpError.
    std::string Post(std::string_view path, std::string body) const;

    template <class Reply, class Request>
    Reply Call(std::string_view path, const Request& request) const {
        return ReadReply<Reply>(Post(path, engine::ToJson(request)));
    }

    template <class Reply>
    static Reply ReadReply(std::string_view body) {
        if (auto reply = engine::FromJson<Reply>(body)) return std::move(*reply);
        throw ServerError(engine::http_status::kServerError, "the answer cannot be read");
    }

    /// The IPv4 address of `host`, or of the services themselves when that is empty. Blocks.
    std::string Resolve(const std::string& host) const;

    /// Runs `job(*this)` on a worker. Without an address to call, the job fails on the spot.
    template <class Job>
    auto Start(Job job) const {
        if (!url.empty()) {
            return engine::RunOnWorker([line = *this, job = std::move(job)] { return job(line); });
        }
        return engine::RunNow([&] { return job(*this); });
    }

private:
    std::string url;
    std::string authorization;
};

}  // namespace services
