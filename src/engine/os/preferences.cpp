/*
 * Keeps the preferences in memory and merges them into a JSON file on a flush. The constructor
 * loads the file, getters and setters touch only the map, and the set of changed keys tells
 * `Flush` which entries to carry over. Loading and flushing share one parser, so a damaged file is
 * put aside at either moment.
 */
#include "engine/os/preferences.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/log.h"
#include "engine/os/files.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using Values = std::map<std::string, Preferences::Value>;

constexpr std::string_view kFileName = "preferences.json";

/// None when the text is not a preferences file.
std::optional<Values> Parse(const std::string& text) {
    // Without exceptions a syntax error gives a discarded value, which is no object and so fails
    // the next check.
    const Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return std::nullopt;
    Values values;
    for (const auto& [key, value] : document.items()) {
        if (value.is_number_integer()) {
            values[key] = value.get<int>();
        } else if (value.is_number_float()) {
            values[key] = value.get<float>();
        } else if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (!value.is_null()) {  // null is how a float that is not finite gets written
            // One value of another kind, such as true or a list, rejects the whole file.
            return std::nullopt;
        }
    }
    return values;
}

std::string Print(const Values& values) {
    Json document = Json::object();
    for (const auto& [key, value] : values) {
        std::visit([&field = document[key]](const auto& held) { field = held; }, value);
    }
    // Text that is not valid UTF-8 gets replacement characters; the default handler would throw.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

Values ParseOrKeepAside(const std::optional<std::string>& text, const std::string& path) {
    if (!text) return {};
    if (std::optional<Values> values = Parse(*text)) return std::move(*values);
    LogWarning("The preferences file is damaged and was kept as {}", KeepAside(path));
    return {};
}

}  // namespace

Preferences& Preferences::Get() {
    return Local<Preferences>();
}

Preferences::Preferences() : path(JoinPath(Runtime::Current().options.data_folder, kFileName)) {
    try {
        values = ParseOrKeepAside(ReadTextFile(path), path);
    } catch (const FileError& error) {
        LogError("Starting without preferences. {}", error.what());
    }
}

template <class T>
T Preferences::Read(const std::string& key, const T& fallback) const {
    const auto found = values.find(key);
    // Kinds are not converted: a key set to the int 3 gives `GetFloat` its fallback.
    const T* value = found == values.end() ? nullptr : std::get_if<T>(&found->second);
    return value ? *value : fallback;
}

int Preferences::GetInt(const std::string& key, int fallback) const {
    return Read(key, fallback);
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
    return Read(key, fallback);
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    return Read(key, fallback);
}

void Preferences::Set(const std::string& key, Value value) {
    values[key] = std::move(value);
    changed_keys.insert(key);
}

void Preferences::DeleteKey(const std::string& key) {
    // A key that is not held here is not marked, so an entry that another program added to the
    // file survives.
    if (values.erase(key) > 0) changed_keys.insert(key);
}

bool Preferences::Flush() {
    if (changed_keys.empty()) return true;
    try {
        UpdateTextFile(path, [this](const std::optional<std::string>& text) {
            Values stored = ParseOrKeepAside(text, path);
            // Erasing first is what carries out deletions, since a deleted key has no value to
            // copy. With a=1, b=5, c=9 in the file, a set to 2 and b deleted here, the result is
            // a=2, c=9.
            for (const std::string& key : changed_keys) stored.erase(key);
            for (const auto& [key, value] : values) {
                if (changed_keys.contains(key)) stored[key] = value;
            }
            return Print(stored);
        });
    } catch (const FileError& error) {
        LogError("The preferences were not saved. {}", error.what());
        return false;
    }
    // Reached only after the update succeeded, so a failed one is tried again by the next flush.
    changed_keys.clear();
    return true;
}

}  // namespace engine
