#pragma once

#include "engine/os/http.h"

namespace engine {

/// Sends one request over HTTP or HTTPS, whose certificate is checked, and blocks for the answer:
/// call it on a worker. Any status is an answer, and a redirection is not followed.
/// Throws HttpError when the whole answer has not come within `seconds`, or when the server stays
/// silent for `patience`: it does not take the connection, or takes no more of the request, or
/// sends no more of its answer.
HttpResponse SendHttp(const HttpRequest& request, double seconds, double patience);
inline HttpResponse SendHttp(const HttpRequest& request, double seconds) {
    return SendHttp(request, seconds, seconds);
}

}  // namespace engine
