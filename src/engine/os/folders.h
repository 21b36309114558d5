#pragma once

#include <string>
#include <string_view>

// Where a program finds things on this machine. Game code asks its runtime instead.
namespace engine {

/// "$XDG_DATA_HOME/<application>", or "~/.local/share/<application>" when that is not set.
std::string UserDataFolder(std::string_view application);

/// The folder that holds the running program.
std::string ProgramFolder();

/// The nearest "assets" folder beside or above the running program, whatever the working
/// directory is. Throws FileError when there is none.
std::string FindAssetFolder();

}  // namespace engine
