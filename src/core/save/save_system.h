#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/text.h"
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
        std::string why = SaveFileOrWhy(filename, data, DataFolder());
        const bool is_written = why.empty();
        RememberWhySaveFailed(std::move(why));
        return is_written;
    }
    template <class T>
    static bool SaveFile_AnyThread(const std::string& filename, const T& data,
                                   const std::string& path) {
        return SaveFileOrWhy(filename, data, path).empty();
    }
    /// Why the last SaveFile failed, in words for a player ("No space left on device"); empty
    /// after one that went well, and after this call.
    static std::string TakeWhySaveFailed();
    /// For a save that fails before it reaches SaveFile.
    static void RememberWhySaveFailed(std::string why);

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

    /// What KeepAside did.
    struct Aside {
        std::string path;     ///< where the file is now; empty when there was no such file
        std::string why_not;  ///< why the file is still in the way; empty when the name is free

        explicit operator bool() const { return why_not.empty(); }
    };
    /// Renames a file that could not be read, so that it can still be rescued.
    static Aside KeepAside(const std::string& filename);
    /// A file that KeepAside has moved out of the way.
    struct KeptAside {
        std::string filename;
        std::string path;  ///< where it is now
    };
    /// What KeepAside has moved since the last call, so that someone can tell the player.
    static std::vector<KeptAside> TakeKeptAside();
    static void DeleteFile(const std::string& filename);
    static bool DoesFileExist(const std::string& filename);
    /// The names of the files that end in `extension`, without it: "a.b.world" is the world "a.b".
    /// With an empty extension, of every file, without the part from its last ".".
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
    /// copy lives.
    struct WorldLock {
        std::string name;
        engine::FileLock lock;
    };
    /// A world opened for writing, or why it is not.
    struct WorldHold {
        std::shared_ptr<const WorldLock> lock;
        std::string why_not;  ///< in words for a player
        /// Another holder has it, and no fault of the folder's is to blame.
        bool elsewhere = false;

        explicit operator bool() const { return lock != nullptr; }
    };
    /// Takes a lock of the world's own, which is refused while another process, or another holder
    /// in this one, has it (SaveData::HoldForWriting shares the one that this device holds).
    /// Refused as well whenever no lock can be taken or the data folder cannot be written: a world
    /// played there would be lost at its save, or written by two at once.
    static WorldHold OpenWorldForWriting(const std::string& name);
    /// True for "<anything>_<GUID>".
    static bool IsValidCharacterSaveFilename(std::string_view filename);
    /// How often the world of that name was saved. Forgets the count of a world that is gone.
    static int GetLocalSaveVersionCode(const std::string& filename);

    /// Empty when the file was written into `path`, else why not, in words for a player.
    template <class T>
    static std::string SaveFileOrWhy(const std::string& filename, const T& data,
                                     const std::string& path) {
        if (!IsValidFilename(filename))
            return engine::Format("\"{}\" cannot name a file", filename);
        if (!LoadFile_AnyThread<T>(filename, path)) {
            if (Aside aside = KeepAside_AnyThread(filename, path); !aside) return aside.why_not;
        }
        return Write(filename, path, engine::nrbf::Encode(data));
    }

private:
    static const std::string& DataFolder();
    static std::optional<std::vector<uint8_t>> Read(const std::string& filename,
                                                    const std::string& path);
    /// Empty when the file was written, else why not.
    static std::string Write(const std::string& filename, const std::string& path,
                             std::span<const uint8_t> bytes);
    static Aside KeepAside_AnyThread(const std::string& filename, const std::string& path);
    static void LogLoadError(std::string_view reason);
};

}  // namespace Thistlewake
