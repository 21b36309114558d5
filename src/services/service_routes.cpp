/*
 * Looks up the handler by the exact target and turns a ServiceError, such as one thrown by Demand,
 * into an answer.
 */
#include "services/service_routes.h"

namespace services {

engine::HttpResponse ServiceRoutes::Answer(const engine::HttpRequest& request) const {
    const auto handler = handlers.find(request.target);
    if (handler == handlers.end() || request.method != "POST") {
        return {engine::http_status::kNotFound, "No such service"};
    }
    try {
        // Exceptions of other types pass through to the caller.
        return handler->second(request);
    } catch (const ServiceError& error) {
        return {error.status, error.what()};
    }
}

void Demand(bool condition, int status, const char* reason) {
    if (!condition) throw ClientError(status, reason);
}

}  // namespace services
