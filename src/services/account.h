#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/future.h"
#include "services/service_call.h"

namespace services {

inline constexpr std::string_view kSignInPath = "/v1/sign-in";

/// Who is asking, and the proof. The id may be logged; the key may not.
struct Credentials {
    /// None unless `header` is what `ToHeader` makes of a sound id and key.
    static std::optional<Credentials> FromHeader(std::string_view header);
    std::string ToHeader() const;

    std::string user_id;
    std::string key;
};

struct SignInRequest {
    void Describe(engine::Fields& fields) { fields("persona", persona); }

    std::string persona;
};

/// This device's unique identifier. It is made on first use, together with the device's secret key,
/// and both are kept in the data folder. Empty, with the reason logged, when they cannot be kept.
const std::string& DeviceId();

/// This device's standing with the services. The first sign-in under an id ties that id to the
/// device's key, and no other key is accepted for it afterwards.
class Account {
public:
    static Account& Get();

    /// Fails with a ClientError, a ServerError or an engine::HttpError.
    engine::Future<void> SignIn(const std::string& user_id, const std::string& persona);
    engine::Future<void> SignInAnonymously() { return SignIn(DeviceId(), ""); }
    bool IsSignedIn() const { return *accepted; }

    /// For calls in the name of whoever last signed in.
    ServiceLine Line() const { return ServiceLine(authorization); }

private:
    std::string authorization;
    std::shared_ptr<std::atomic<bool>> accepted = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace services
