#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nrbf/nrbf.h"
#include "engine/os/file_lock.h"

namespace Thistlewake {

/// Records as files of the data folder. A name that is not valid reaches no file, and a failure is
/// logged. The `_AnyThread` forms are given the folder and need no runtime.
class SaveSystem {
public:
    /// What GetLocalSaveVersionCode gives in place of a version code.
    static constexpr int kNoLocalSave = -1;
    static constexpr int kNoFilename = -2;

    /// Replaces the file whole or not at all, and tells which. A file in the way that cannot be
    /// read as a T is kept aside, never written over.
    template <class T>
    static bool SaveFile(const std::string& filename, const T& data) {
        return SaveFile_AnyThread(filename, data, DataFolder());
    }
    template <class T>
    static bool SaveFile_AnyThread(const std::string& filename, const T& data,
                                   const std::string& path) {
        const bool old_is_readable = LoadFile_AnyThread<T>(filename, path) != nullptr;
        if (!old_is_readable && !KeepAside_AnyThread(filename, path)) return false;
        return Write(filename, path, engine::nrbf::Encode(data));
    }

    /// Null when the file is missing or holds no T.
    template <class T>
    static std::shared_ptr<T> LoadFile(const std::string& filename) {
        return LoadFile_AnyThread<T>(filename, DataFolder());
    }
    template <class T>
    static std::shared_ptr<T> LoadFile_AnyThread(const std::string& filename,
                                                 const std::string& path) {
        const auto bytes = Read(filename, path);
        if (!bytes) return nullptr;
        auto [record, error] = engine::nrbf::Decode<T>(*bytes);
        if (!record) LogLoadError(filename + ": " + error);
        return record;
    }

    /// Renames a file that could not be read, so that it can still be rescued. True when the name
    /// is free afterwards.
    static bool KeepAside(const std::string& filename);
    static void DeleteFile(const std::string& filename);
    static bool DoesFileExist(const std::string& filename);
    /// The names, up to their first ".", of the files that end in `extension`.
    static std::vector<std::string> GetAllSave(std::string_view extension);

    static bool IsValidFilename(std::string_view filename);

    /// The longest world name, in bytes: the world's file and the names kept beside it
    /// ("NAME.world.damaged-12" and the like) then fit in the 255 bytes of a file name.
    static constexpr size_t kMaxWorldNameBytes = 200;
    /// Why `name` cannot be a world's name here, or empty when it can. The lobby, the dedicated
    /// server and the menu all ask this before anyone plays, so that no session is lost at the
    /// save.
    static std::string WhyNotAWorldName(std::string_view name);

    /// The right to write one world, held against every other holder on this machine while any
    /// copy lives. Empty inside when the data folder cannot take locks at all: then nothing else
    /// can be kept out either, and the world is written as before.
    struct WorldLock {
        std::string name;
        std::optional<engine::FileLock> lock;
    };
    /// Null when another process, or another holder in this one, has the world open.
    static std::shared_ptr<const WorldLock> OpenWorldForWriting(const std::string& name);
    static std::shared_ptr<const WorldLock> OpenWorldForWriting_AnyThread(const std::string& name,
                                                                          const std::string& path);
    /// True for "<anything>_<GUID>".
    static bool IsValidCharacterSaveFilename(std::string_view filename);
    /// How often the world of that name was saved. Forgets the count of a world that is gone.
    static int GetLocalSaveVersionCode(const std::string& filename);

private:
    static const std::string& DataFolder();
    static std::optional<std::vector<uint8_t>> Read(const std::string& filename,
                                                    const std::string& path);
    static bool Write(const std::string& filename, const std::string& path,
                      std::span<const uint8_t> bytes);
    static bool KeepAside_AnyThread(const std::string& filename, const std::string& path);
    static void LogLoadError(std::string_view reason);
};

}  // namespace Thistlewake
