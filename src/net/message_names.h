#pragma once

#include <string_view>

namespace Tarnwire {

// Between the network managers, for as long as a game runs.
inline constexpr std::string_view kPlayerMsg = "player";
inline constexpr std::string_view kStateMsg = "state";
inline constexpr std::string_view kRequestMsg = "request";
inline constexpr std::string_view kWorldMsg = "world";
inline constexpr std::string_view kUpdateWorldMsg = "update_world";
inline constexpr std::string_view kSaveMsg = "save";
inline constexpr std::string_view kSaveLocalMsg = "save_local";

// Between the dispatchers of a game scene.
inline constexpr std::string_view kActionMsg = "action";
inline constexpr std::string_view kSpawnMsg = "spawn";
inline constexpr std::string_view kDespawnMsg = "despawn";

}  // namespace Tarnwire
