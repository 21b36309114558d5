#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/json_record.h"
#include "engine/os/http.h"
#include "services/service_error.h"

namespace services {

/// The servers' side of `ServiceLine`: what answers each path. Any thread may ask for an answer.
class ServiceRoutes {
public:
    using Handler = std::function<engine::HttpResponse(const engine::HttpRequest&)>;

    /// `handler` gives the answer's body, or the whole answer, or throws a ServiceError.
    template <class Function>
    void Add(std::string_view path, Function handler) {
        handlers.emplace(path, [handler = std::move(handler)](const engine::HttpRequest& request) {
            if constexpr (std::is_same_v<decltype(handler(request)), engine::HttpResponse>) {
                return handler(request);
            } else {
                return engine::HttpResponse{engine::http_status::kOk, handler(request)};
            }
        });
    }
    engine::HttpResponse Answer(const engine::HttpRequest& request) const;

private:
    std::map<std::string, Handler, std::less<>> handlers;
};

/// Refuses the request that is being answered, unless `condition` holds.
void Demand(bool condition, int status, const char* reason);

template <class Record>
Record ReadRequest(std::string_view body) {
    std::optional<Record> record = engine::FromJson<Record>(body);
    Demand(record.has_value(), engine::http_status::kBadRequest, "The request cannot be read");
    return std::move(*record);
}

}  // namespace services
