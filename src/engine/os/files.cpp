/*
 * Reads, replaces, lists and checks files through POSIX calls and std::filesystem, with
 * `FailOnFile` turning error numbers into exceptions. Replacing a file goes through `Replacement`:
 * its constructor makes and locks the folder, `Commit` writes and syncs a temporary file, renames
 * it over the target and syncs the folder, and destruction closes the descriptor, which lets go of
 * the lock. `UpdateTextFile` takes that lock before it reads, so no other `Replacement` can come
 * between its read and its rename.
 */
#include "engine/os/files.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"
#include "engine/os/descriptor.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One name serves a whole folder, because writers take turns. What a killed writer leaves behind
// is therefore used up by the next one instead of piling up.
constexpr std::string_view kTemporaryName = ".writing";

// The size from `fstat` is only a first guess, since a file may grow meanwhile or report 0 as
// those in /proc do; reading goes on until `read` gives 0. A 10-byte file gets an 11-byte buffer,
// and the read into its last byte finds the end.
template <class Contents>
std::optional<Contents> ReadWhole(const std::string& path) {
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // Only a missing name counts as no file. Another failure, such as a denied permission, goes on
    // to the throw below with errno still as `open` left it.
    if (!file && errno == ENOENT) return std::nullopt;
    struct stat status {};
    if (!file || fstat(file.Get(), &status) != 0) FailOnFile("read", path);

    // The spare byte lets the read that finds the end run without growing the buffer.
    Contents contents(static_cast<size_t>(status.st_size) + 1, 0);
    size_t size = 0;
    while (true) {
        if (size == contents.size()) contents.resize(size * 2);
        const ssize_t count = read(file.Get(), contents.data() + size, contents.size() - size);
        if (count == 0) break;
        if (count < 0 && errno != EINTR) FailOnFile("read", path);
        if (count > 0) size += count;
    }
    contents.resize(size);
    return contents;
}

bool WriteAndSync(const std::string& path, std::string_view contents, FileAccess access) {
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    mode_t mode = 0666;
    if (access == FileAccess::Private) {
        // A file that is already there keeps its mode, and may be open elsewhere.
        unlink(path.c_str());
        // Makes `open` fail if something has taken the name since the `unlink`, so the mode below
        // applies to a new file.
        flags |= O_EXCL;
        mode = S_IRUSR | S_IWUSR;
    }
    const Descriptor file(open(path.c_str(), flags, mode));
    if (!file) return false;
    while (!contents.empty()) {
        const ssize_t count = write(file.Get(), contents.data(), contents.size());
        if (count < 0 && errno != EINTR) return false;
        // `write` may take fewer bytes than it is offered, so the rest is offered again.
        if (count > 0) contents.remove_prefix(count);
    }
    return fsync(file.Get()) == 0;
}

/// The right to replace one file, held against every other writer in its folder.
class Replacement {
public:
    explicit Replacement(const std::string& path)
        : path(path), folder_path(fs::absolute(path).parent_path()) {
        // The folder has to exist before it can be opened, and its descriptor then serves both the
        // lock and the sync in `Commit`.
        CreateFolder(folder_path);
        folder = Descriptor(open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder) FailOnFile("write", path);
        // A file system without locks is no reason to refuse a save.
        while (flock(folder.Get(), LOCK_EX) != 0 && errno == EINTR) continue;
    }

    void Commit(std::string_view contents, FileAccess access = FileAccess::Usual) const {
        // The temporary file sits beside its target because `rename` cannot cross file systems.
        const std::string temporary = JoinPath(folder_path, kTemporaryName);
        if (!WriteAndSync(temporary, contents, access) ||
            rename(temporary.c_str(), path.c_str()) != 0) {
            // `unlink` may set errno itself, so the reason for the failure is kept first.
            const int error = errno;
            unlink(temporary.c_str());
            FailOnFile("write", path, error);
        }
        fsync(folder.Get());  // makes the rename itself outlast a power cut
    }

private:
    std::string path;
    std::string folder_path;
    Descriptor folder;
};

}  // namespace

// `error` defaults to errno as it stands at the call, so nothing that may change errno should run
// between the failure and this.
void FailOnFile(std::string_view action, const std::string& path, int error) {
    const std::error_code reason(error, std::generic_category());
    throw FileError(fmt::format("Cannot {} {}: {}", action, path, reason.message()), reason);
}

bool IsPlainFileName(std::string_view name) {
    // The length is given because a view made from the literal alone would end before the NUL, and
    // names holding one would pass.
    constexpr std::string_view kForbidden("/\0", 2);
    return name.find_first_not_of(" \t\n\v\f\r") != name.npos && name != "." && name != ".." &&
           name.find_first_of(kForbidden) == name.npos;
}

// "a" and "b" give "a/b", as do "a/" and "b"; an empty folder gives just "b", not a path from the
// root.
std::string JoinPath(std::string_view folder, std::string_view name) {
    return fmt::format("{}{}{}", folder, folder.empty() || folder.ends_with('/') ? "" : "/", name);
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool FolderExists(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

void CheckWritableFolder(const std::string& folder) {
    // As this process, with its effective ids: root may write through a mode of 0555, but not
    // onto a read-only mount.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        FailOnFile("write in", folder);
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    return ReadWhole<std::vector<std::uint8_t>>(path);
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    return ReadWhole<std::string>(path);
}

void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void ReplaceFile(const std::string& path, std::string_view text) {
    Replacement(path).Commit(text);
}

void UpdateTextFile(const std::string& path,
                    const std::function<std::string(const std::optional<std::string>&)>& edit,
                    FileAccess access) {
    // Held until `Commit` is done. An `edit` that replaced a file in the same folder would open
    // that folder anew and wait for this very lock without end.
    const Replacement replacement(path);
    replacement.Commit(edit(ReadTextFile(path)), access);
}

std::string KeepAside(const std::string& path) {
    std::string aside = path + ".damaged";
    // Tries "x.damaged", "x.damaged-2", "x.damaged-3" and so on until a name is free, since
    // `rename` would silently replace a file already there.
    for (int number = 2; access(aside.c_str(), F_OK) == 0; ++number) {
        aside = fmt::format("{}.damaged-{}", path, number);
    }
    if (rename(path.c_str(), aside.c_str()) != 0) FailOnFile("keep aside", path);
    return aside;
}

bool RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error code in place of exceptions, a folder that cannot be opened gives the end
    // iterator at once, and so an empty list.
    for (fs::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
        std::string name = entry->path().filename();
        if (name != kTemporaryName && FileExists(entry->path())) names.push_back(std::move(name));
    }
    std::ranges::sort(names);
    return names;
}

void CreateFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    // The library reports through `error`, so its value is passed on instead of the default errno.
    if (error) FailOnFile("create", path, error.value());
}

void KeepPrivate(const std::string& path) {
    const auto is_open_to_others = [](const struct stat& status) {
        return (status.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    };
    const auto warn_of_link = [&] {
        LogWarning(
            "{} is a link to a file that other users of this machine can open. No file is "
            "changed through a link: make that file private yourself",
            path);
    };
    struct stat status {};
    // The checks and the change below use this descriptor, so they concern one file even if the
    // name is given to another meanwhile. `O_NOFOLLOW` turns a symbolic link at the end of the
    // path into ELOOP.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file) {
        // A symbolic link, followed only to see what it leads to.
        if (errno == ELOOP && stat(path.c_str(), &status) == 0 && is_open_to_others(status)) {
            warn_of_link();
        }
        return;
    }
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (!is_open_to_others(status)) return;
    if (status.st_nlink != 1) return warn_of_link();  // a hard link: the file has another name
    if (fchmod(file.Get(), S_IRUSR | S_IWUSR) == 0) {
        LogWarning("{} was open to other users of this machine, and is now private", path);
    } else {
        LogWarning("{} is open to other users of this machine: {}", path, std::strerror(errno));
    }
}

}  // namespace engine
