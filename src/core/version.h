#pragma once

#include <string_view>

namespace Thistlewake {

/// Names the data folder that the game and its servers share.
inline constexpr std::string_view kApplicationName = "thistlewake";

/// The application's version, which every save and settings file records.
inline constexpr std::string_view kApplicationVersion = "1.0.0";

}  // namespace Thistlewake
