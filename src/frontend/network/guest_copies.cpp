/*
 * Writes a player's copy of the world into the data folder, under a file name derived from the
 * player's name. A player's first copy may push out the oldest ones there, while a later one
 * overwrites its own file.
 */
#include "frontend/network/guest_copies.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/os/files.h"
#include "engine/scene/runtime.h"

namespace Thistlewake::GuestCopies {
namespace {

namespace fs = std::filesystem;

/// Makes room for one more copy, oldest first.
void MakeRoom(const std::string& folder) {
    std::vector<std::pair<fs::file_time_type, std::string>> copies;
    for (const std::string& file : engine::ListFiles(folder)) {
        std::error_code error;
        const auto written = fs::last_write_time(engine::JoinPath(folder, file), error);
        // A copy whose time cannot be read is neither counted nor removed.
        if (file.ends_with(kExtension) && !error) copies.emplace_back(written, file);
    }
    if (copies.size() < static_cast<size_t>(kMost)) return;
    std::ranges::sort(copies);
    // With 64 copies only i = 0 passes, as 0 + 64 <= 64, and 63 remain beside the new one. With
    // 66, three go.
    for (size_t i = 0; i + kMost <= copies.size(); ++i) {
        engine::LogInfo("The copy {} makes room for a newer guest's", copies[i].second);
        engine::RemoveFile(engine::JoinPath(folder, copies[i].second));
    }
}

}  // namespace

std::string FileOf(std::string_view player) {
    std::string file;
    for (const char c : player) {
        // The name "a.b/c" becomes "a%2Eb%2Fc.guest".
        if (c == '/' || c == '%' || c == '.') {
            file += engine::Format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            file += c;
        }
    }
    return file + kExtension;
}

bool Write(std::string_view player, SaveData& world) {
    const std::string file = FileOf(player);
    const std::string& folder = engine::Runtime::Current().options.data_folder;
    // Replacing a copy adds no file, so no other player's has to go.
    if (!SaveSystem::DoesFileExist(file)) MakeRoom(folder);
    const std::string why = SaveSystem::SaveFileOrWhy(file, world, folder);
    if (why.empty()) return true;
    engine::LogError("The copy {} was not written: {}", file, why);
    return false;
}

}  // namespace Thistlewake::GuestCopies
