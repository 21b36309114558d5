#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/assets/json_record.h"
#include "engine/os/http.h"
#include "services/service_error.h"

namespace services {

/// The servers' side of `ServiceLine`: what answers each path. Any thread may ask for an answer.
class ServiceRoutes {
public:
    /// Gives the answer's body, or throws a ServiceError.
    using Handler = std::function<std::string(const engine::HttpRequest&)>;

    void Add(std::string_view path, Handler handler) { handlers.emplace(path, std::move(handler)); }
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
