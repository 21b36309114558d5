/*
 * Reads, writes, locks and sets aside the files of the data folder. Names are checked before they
 * become paths, and a FileError from reading, writing, locking or setting aside is caught here and
 * turned into an empty result or a text. SaveFile and LoadFile in the header are built on Read,
 * Write and KeepAside_AnyThread. What the player should hear waits in SaveStatics until one of the
 * Take methods fetches it.
 */
#include "core/save/save_system.h"

#include <algorithm>

#include "core/save/save_data.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/os/files.h"
#include "engine/os/guid.h"
#include "engine/os/preferences.h"
#include "engine/scene/runtime.h"

namespace Thistlewake {
namespace {

constexpr std::string_view kLockFolder = ".open";

struct SaveStatics {
    // Holds the outcome of the latest save alone, whereas kept_aside grows until it is taken.
    std::string why_last_save_failed;
    std::vector<SaveSystem::KeptAside> kept_aside;
};

/// Logs the whole text, and gives the part that a player can act on.
std::string FailToSave(const engine::FileError& error) {
    engine::LogInfo("Error Saving Data {}", error.what());
    return error.Reason();
}

}  // namespace

const std::string& SaveSystem::DataFolder() {
    // Needs a current runtime, which is why the `_AnyThread` forms are handed their folder
    // instead.
    return engine::Runtime::Current().options.data_folder;
}

void SaveSystem::LogLoadError(std::string_view reason) {
    engine::LogInfo("Error Loading Data {}", reason);
}

std::optional<std::vector<uint8_t>> SaveSystem::Read(const std::string& filename,
                                                     const std::string& path) {
    // A bad name and an unreadable file look the same to the caller, but only the second is
    // logged.
    if (!IsValidFilename(filename)) return std::nullopt;
    try {
        return engine::ReadFile(engine::JoinPath(path, filename));
    } catch (const engine::FileError& error) {
        LogLoadError(error.what());
        return std::nullopt;
    }
}

std::string SaveSystem::Write(const std::string& filename, const std::string& path,
                              std::span<const uint8_t> bytes) {
    // No bytes means that the encoding failed. Writing them would replace a good file with an
    // empty one.
    if (bytes.empty()) {
        engine::LogInfo("Error Saving Data {}: the record cannot be encoded", filename);
        return "the record cannot be encoded";
    }
    try {
        engine::ReplaceFile(engine::JoinPath(path, filename), bytes);
        // Here an empty text means success.
        return {};
    } catch (const engine::FileError& error) {
        return FailToSave(error);
    }
}

std::string SaveSystem::TakeWhySaveFailed() {
    // Fetches and clears in one step, so the same reason is not reported twice.
    return std::exchange(engine::Local<SaveStatics>().why_last_save_failed, {});
}

void SaveSystem::RememberWhySaveFailed(std::string why) {
    // SaveFile passes an empty text after a success, which wipes the reason of an earlier failure.
    engine::Local<SaveStatics>().why_last_save_failed = std::move(why);
}

SaveSystem::Aside SaveSystem::KeepAside(const std::string& filename) {
    Aside aside = KeepAside_AnyThread(filename, DataFolder());
    // Only a file that was really moved is noted, as the path is empty both when there was none
    // and when the move failed. A file that SaveFile sets aside is not listed, since it goes
    // through the form below.
    if (!aside.path.empty())
        engine::Local<SaveStatics>().kept_aside.push_back({filename, aside.path});
    return aside;
}

std::vector<SaveSystem::KeptAside> SaveSystem::TakeKeptAside() {
    return std::exchange(engine::Local<SaveStatics>().kept_aside, {});
}

SaveSystem::Aside SaveSystem::KeepAside_AnyThread(const std::string& filename,
                                                  const std::string& path) {
    if (!IsValidFilename(filename))
        return {.why_not = engine::Format("\"{}\" cannot name a file", filename)};
    const std::string file = engine::JoinPath(path, filename);
    // No file in the way counts as success, with both texts empty. The first save of a new world
    // depends on this, because SaveFileOrWhy comes here whenever nothing could be loaded.
    if (!engine::FileExists(file)) return {};
    try {
        std::string aside = engine::KeepAside(file);
        engine::LogWarning("[SaveSystem] {} cannot be read. It is kept as {}", filename, aside);
        return {.path = std::move(aside)};
    } catch (const engine::FileError& error) {
        return {.why_not = FailToSave(error)};
    }
}

void SaveSystem::DeleteFile(const std::string& filename) {
    if (IsValidFilename(filename)) engine::RemoveFile(engine::JoinPath(DataFolder(), filename));
}

bool SaveSystem::DoesFileExist(const std::string& filename) {
    return IsValidFilename(filename) &&
           engine::FileExists(engine::JoinPath(DataFolder(), filename));
}

std::vector<std::string> SaveSystem::GetAllSave(std::string_view extension) {
    std::vector<std::string> names;
    for (const std::string& file : engine::ListFiles(DataFolder())) {
        if (!file.ends_with(extension)) continue;
        // A name without any dot gives npos, and substr then keeps it whole.
        const size_t end = extension.empty() ? file.rfind('.') : file.size() - extension.size();
        std::string name = file.substr(0, end);
        // With an empty extension, files that differ only in their ending share a name: "a.world"
        // and "a.txt" give one "a".
        if (std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

bool SaveSystem::IsValidFilename(std::string_view filename) {
    return engine::IsPlainFileName(filename);
}

std::string SaveSystem::WhyNotAWorldName(std::string_view name) {
    // Also true of an empty name, so both get the plainer message.
    if (name.find_first_not_of(" \t\n\v\f\r") == name.npos) return "A world needs a name.";
    // Counts bytes, not letters: 200 plain letters pass, but 101 letters of two bytes each make
    // 202 and are refused.
    if (name.size() > kMaxWorldNameBytes) {
        return engine::Format(
            "A world's name can be at most {} bytes long; an accented letter takes two or more.",
            kMaxWorldNameBytes);
    }
    if (!IsValidFilename(name)) return engine::Format("\"{}\" cannot be the name of a file.", name);
    return {};
}

SaveSystem::WorldHold SaveSystem::OpenWorldForWriting(const std::string& name) {
    // Comes before the lock, because the name becomes part of the lock's path.
    if (std::string why = WhyNotAWorldName(name); !why.empty()) return {.why_not = std::move(why)};
    // The locks live in a folder of their own, out of the lists of saves.
    const std::string folder = DataFolder();
    const std::string file =
        engine::JoinPath(engine::JoinPath(folder, kLockFolder), name + SaveData::extension);
    try {
        // Empty when someone else holds the lock. Other troubles arrive as a FileError and leave
        // `elsewhere` false.
        std::optional<engine::FileLock> lock = engine::FileLock::TryTake(file);
        if (!lock) {
            return {.why_not =
                        "This world is open in another program on this computer. Close it "
                        "there first.",
                    .elsewhere = true};
        }
        // Holding the lock does not prove that the data folder itself takes files. If this throws,
        // the lock is let go on the way out.
        engine::CheckWritableFolder(folder);
        // All copies of the hold share this one lock, which ends with the last of them.
        return {.lock = std::make_shared<const WorldLock>(WorldLock{name, std::move(*lock)})};
    } catch (const engine::FileError& error) {
        return {.why_not = engine::Format("The world cannot be written here: {}.", error.what())};
    }
}

bool SaveSystem::IsValidCharacterSaveFilename(std::string_view filename) {
    // Only the part after the last underscore has to be a GUID, so the text before it may contain
    // underscores too.
    const size_t underscore = filename.rfind('_');
    return underscore != filename.npos && engine::IsGuid(filename.substr(underscore + 1));
}

int SaveSystem::GetLocalSaveVersionCode(const std::string& filename) {
    if (filename.empty()) {
        engine::LogError("GetLocalSaveVersionCode: Filename cannot be null or empty.");
        return kNoFilename;
    }
    engine::Preferences& preferences = engine::Preferences::Get();
    // The file is asked first because the stored count can outlast it. If a world saved 7 times
    // loses its file, the count is removed below and the answer is kNoLocalSave.
    if (SaveData::HasSave(filename)) return preferences.GetInt(filename);
    if (preferences.HasKey(filename)) {
        engine::LogWarning(
            "Local save file for '{0}.world' not found. Removed stale Keepbook version entry for "
            "key '{0}'.",
            filename);
        preferences.DeleteKey(filename);
        preferences.Flush();
    }
    return kNoLocalSave;
}

}  // namespace Thistlewake
