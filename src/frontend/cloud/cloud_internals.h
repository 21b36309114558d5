#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/save/save_system.h"
#include "engine/os/http.h"
#include "frontend/cloud/cloud_save_component.h"
#include "services/service_error.h"

/// Shared by the source files of CloudSaveComponent.
namespace Thistlewake::CloudInternals {

inline constexpr char kVersionProperty[] = "version";
inline constexpr char kNotInitialized[] = "CloudSaveComponent is not initialized.";

/// Whether a name from the service may become that of a file, which the menu can then list.
inline bool IsWorldName(std::string_view name) {
    return SaveSystem::IsValidCharacterSaveFilename(name) && SaveSystem::IsValidFilename(name) &&
           name.find('.') == name.npos;
}

/// Picks the words for whoever was at fault in a failed service call.
inline std::string_view ByKind(const std::exception& error, std::string_view client,
                               std::string_view server, std::string_view other) {
    if (dynamic_cast<const services::ClientError*>(&error)) return client;
    return dynamic_cast<const services::ServerError*>(&error) ? server : other;
}

inline std::string_view KindOf(const std::exception& error) {
    return ByKind(error, "Client Exception", "Server Exception", "System Exception");
}

/// These two log, tell the caller, and give the result of an operation that has none.
inline std::nullopt_t Refuse(const std::string& why,
                             const CloudSaveComponent::ErrorCallback& onError) {
    engine::LogError("{}", why);
    if (onError) onError(why);
    return std::nullopt;
}

inline std::nullopt_t Fail(std::string_view what, const std::string& why,
                           const CloudSaveComponent::ErrorCallback& onError) {
    engine::LogError("{}: {}", what, why);
    if (onError) onError(why);
    return std::nullopt;
}

/// Services that cannot be reached are no fault of ours: the game plays on without them, alone or
/// by address, and what they missed goes out at a later start.
inline bool IsUnreachable(const std::exception& error) {
    return dynamic_cast<const engine::HttpError*>(&error) != nullptr;
}

inline std::nullopt_t Fail(std::string_view what, const std::exception& error,
                           const CloudSaveComponent::ErrorCallback& onError) {
    if (!IsUnreachable(error)) return Fail(what, error.what(), onError);
    engine::LogWarning("{}: {}", what, error.what());
    if (onError) onError(error.what());
    return std::nullopt;
}

}  // namespace Thistlewake::CloudInternals
