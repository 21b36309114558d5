/*
 * Holds bytes in an unnamed file until linkat gives it a path, and reads files in parts at given
 * offsets. For a file to outlast a crash, callers Append, Sync, Name and then call SyncFolder:
 * fsync on the file covers its bytes, not its entry in the folder. Failures go through Fail, which
 * reads errno as the failed call left it.
 */
#include "services/cloud/spool_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/base/text.h"
#include "services/cloud/database.h"

namespace services {
namespace {

[[noreturn]] void Fail(const std::string& folder, const char* doing) {
    if (errno == ENOSPC || errno == EDQUOT) throw DiskFull();
    throw std::runtime_error(
        engine::Format("cannot {} a file in {}: {}", doing, folder, std::strerror(errno)));
}

}  // namespace

// O_TMPFILE without O_EXCL is what lets Name link the file later.
SpoolFile::SpoolFile(const std::string& folder)
    : file(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR)),
      folder(folder) {
    if (!file) Fail(folder, "make");
}

void SpoolFile::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may be partial: if 4096 of 10000 bytes go out at size 0, the next pass writes
        // the remaining 5904 at offset 4096.
        const ssize_t written = pwrite(file.Get(), bytes.data(), bytes.size(), size);
        if (written < 0 && errno == EINTR) continue;
        // A count of zero sets no errno, so one is given here for Fail to report.
        if (written == 0) errno = EIO;
        if (written <= 0) Fail(folder, "write");
        bytes.remove_prefix(written);
        size += written;
    }
}

void SpoolFile::Read(std::span<char> into, uint64_t offset) const {
    ReadFileAt(file, into, offset, folder);
}

void SpoolFile::Sync() const {
    if (fsync(file.Get()) != 0) Fail(folder, "sync");
}

void SpoolFile::Name(const std::string& path) const {
    // A file without a name is named through the link that /proc keeps to it; naming it by its
    // descriptor alone would take a privilege that the services need not have.
    const std::string open_file = engine::Format("/proc/self/fd/{}", file.Get());
    // linkat never replaces an existing path. The second attempt does without /proc.
    if (linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        linkat(file.Get(), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0) {
        Fail(folder, "name");
    }
}

void ReadFileAt(const engine::Descriptor& file, std::span<char> into, uint64_t offset,
                const std::string& folder) {
    while (!into.empty()) {
        const ssize_t count = pread(file.Get(), into.data(), into.size(), offset);
        if (count < 0 && errno == EINTR) continue;
        if (count == 0) errno = EIO;  // shorter than it was written
        if (count <= 0) Fail(folder, "read");
        into = into.subspan(count);
        offset += count;
    }
}

void SyncFolder(const std::string& folder) {
    const engine::Descriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened || fsync(opened.Get()) != 0) Fail(folder, "sync the names of");
}

}  // namespace services
