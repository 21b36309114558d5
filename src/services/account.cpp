/*
 * Gives the device a lasting id and secret key, and signs users in with that key. The identity is
 * read from the data folder, or made there, when it is first needed. Signing in packs the user id
 * and the key into an authorization header, which every later service line carries; `FromHeader`
 * is the reverse of that packing.
 */
#include "services/account.h"

#include "engine/base/base64.h"
#include "engine/os/files.h"
#include "engine/os/guid.h"
#include "engine/os/secrets.h"
#include "engine/scene/runtime.h"

namespace services {
namespace {

constexpr std::string_view kScheme = "Device";
constexpr size_t kKeyBytes = 32;
constexpr size_t kLongestUserId = 128;

struct DeviceIdentity {
    void Describe(engine::Fields& fields) {
        fields("id", id);
        fields("key", key);
    }
    // The key is text with two characters for each byte, so 32 bytes make 64 characters.
    bool IsSound() const { return !id.empty() && key.size() == kKeyBytes * 2; }

    std::string id;
    std::string key;
};

// Missing, unreadable and unsound identities all come out as none, so callers need a single check.
std::optional<DeviceIdentity> ReadIdentity(const std::optional<std::string>& text) {
    const auto identity = engine::FromJson<DeviceIdentity>(text.value_or(""));
    return identity && identity->IsSound() ? identity : std::nullopt;
}

/// The key is as good as a password. A linked file is read all the same, so that the saves stay
/// within reach, and keeps the access that its owner gave it.
DeviceIdentity LoadOrMakeIdentity(const std::string& path) {
    engine::KeepPrivate(path);
    const std::optional<std::string> stored = engine::ReadTextFile(path);
    if (const auto identity = ReadIdentity(stored)) return *identity;
    // A damaged file is moved out of the way first, so that the new identity does not overwrite
    // it.
    if (stored) engine::LogWarning("Damaged device identity kept as {}", engine::KeepAside(path));

    // A second game that starts at the same moment must end up with the same identity.
    DeviceIdentity identity{engine::NewGuid(), engine::SecretToken(kKeyBytes)};
    // The callback sees the file as it is at the time of writing. A sound identity found there
    // wins over the one just made, and is also the one returned.
    engine::UpdateTextFile(
        path,
        [&](const std::optional<std::string>& newer) {
            identity = ReadIdentity(newer).value_or(identity);
            return engine::ToJson(identity);
        },
        engine::FileAccess::Private);
    return identity;
}

struct ThisDevice {
    ThisDevice() {
        const std::string& folder = engine::Runtime::Current().options.data_folder;
        try {
            identity = LoadOrMakeIdentity(engine::JoinPath(folder, "device.json"));
        } catch (const engine::FileError& error) {
            // The identity stays empty after this, and `DeviceId` returns an empty string.
            engine::LogWarning("This device cannot keep an identity: {}", error.what());
        }
    }

    DeviceIdentity identity;
};

}  // namespace

std::optional<Credentials> Credentials::FromHeader(std::string_view header) {
    const std::vector<std::string_view> words = engine::Split(header, ' ');
    // The id travels as Base64, which has no spaces, so even an id with spaces leaves exactly
    // three words.
    if (words.size() != 3 || words[0] != kScheme || words[2].size() != kKeyBytes * 2) return {};
    const auto id = engine::FromBase64(words[1]);
    if (!id || id->empty() || id->size() > kLongestUserId) return {};
    return Credentials{{id->begin(), id->end()}, std::string(words[2])};
}

std::string Credentials::ToHeader() const {
    const std::vector<uint8_t> id(user_id.begin(), user_id.end());
    return engine::Format("{} {} {}", kScheme, engine::ToBase64(id), key);
}

const std::string& DeviceId() {
    return engine::Local<ThisDevice>().identity.id;
}

Account& Account::Get() {
    return engine::Local<Account>();
}

// The new header is in use at once, before the service has answered. Each sign-in gets a flag of
// its own, so an earlier one that finishes late cannot mark this one as accepted.
engine::Future<void> Account::SignIn(const std::string& user_id, const std::string& persona) {
    authorization = Credentials{user_id, engine::Local<ThisDevice>().identity.key}.ToHeader();
    accepted = std::make_shared<std::atomic<bool>>(false);
    return Line().Start([persona, accepted = accepted](const ServiceLine& line) {
        line.Post(kSignInPath, engine::ToJson(SignInRequest{persona}));
        *accepted = true;
    });
}

}  // namespace services
