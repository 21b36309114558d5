/*
 * Works out folders from the environment, the user database and the program's own location.
 * `UserDataFolder` only builds a path and does not create it, while `FindAssetFolder` checks the
 * disk, climbing from `ProgramFolder`.
 */
#include "engine/os/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/os/files.h"

namespace engine {
namespace {

// An empty HOME counts as unset, and the user database is asked next.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = getpwuid(getuid())) return user->pw_dir;
    throw FileError("Cannot find a folder for saves: set XDG_DATA_HOME or HOME");
}

}  // namespace

std::string UserDataFolder(std::string_view application) {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && *data_home) {
        // A relative setting is tied to the working directory of this moment, so a later change of
        // directory does not move the result.
        return JoinPath(std::filesystem::absolute(data_home).string(), application);
    }
    return JoinPath(JoinPath(HomeFolder(), ".local/share"), application);
}

std::string ProgramFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::string FindAssetFolder() {
    const std::filesystem::path start = ProgramFolder();
    for (auto folder = start;; folder = folder.parent_path()) {
        // A build tree has folders named "assets" too, but none with scenes in it.
        if (FolderExists(folder / "assets" / "scenes")) return folder / "assets";
        // The root is its own parent, so without this stop the climb would go round for ever. It
        // comes after the check, so the root is searched too.
        if (folder == folder.root_path()) break;
    }
    throw FileError("Cannot find the assets folder in or above " + start.string());
}

}  // namespace engine
