#pragma once

#include <stdexcept>
#include <string>

namespace services {

/// A service answered, but not with what was asked for. A service that cannot be reached at all
/// gives an engine::HttpError.
class ServiceError : public std::runtime_error {
public:
    ServiceError(int status, const std::string& reason) : runtime_error(reason), status(status) {}

    int status;  ///< As HTTP has it.
};

/// The request was at fault: malformed, not allowed, or about something that is not there.
class ClientError : public ServiceError {
public:
    using ServiceError::ServiceError;
};

/// The service was at fault.
class ServerError : public ServiceError {
public:
    using ServiceError::ServiceError;
};

}  // namespace services
