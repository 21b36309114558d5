#pragma once

#include <string_view>

namespace Thistlewake {

/// The application's version, which every save and settings file records.
inline constexpr std::string_view kApplicationVersion = "1.0.0";

}  // namespace Thistlewake
