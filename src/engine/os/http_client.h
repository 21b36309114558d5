#pragma once

#include "engine/os/http.h"

namespace engine {

/// Sends one request over HTTP or HTTPS, whose certificate is checked, and blocks for the answer:
/// call it on a worker. Any status is an answer, and a redirection is not followed.
/// Throws HttpError when there is none within `seconds`.
HttpResponse SendHttp(const HttpRequest& request, double seconds);

}  // namespace engine
