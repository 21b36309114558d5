#include "engine/os/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <filesystem>

#include "engine/base/text.h"
#include "engine/os/files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

/// A folder on the way that is a link to nothing is told as such, not as a file that exists.
void MakeFolder(const fs::path& folder) {
    try {
        CreateFolder(folder);
    } catch (const FileError&) {
        std::error_code error;
        for (fs::path place = folder; place.has_relative_path(); place = place.parent_path()) {
            if (!fs::is_symlink(fs::symlink_status(place, error)) || fs::exists(place, error))
                continue;
            throw FileError(Format("{} is a link to {}, which does not exist", place.string(),
                                   fs::read_symlink(place, error).string()),
                            std::make_error_code(std::errc::no_such_file_or_directory));
        }
        throw;
    }
}

}  // namespace

std::optional<FileLock> FileLock::TryTake(const std::string& path) {
    MakeFolder(fs::absolute(path).parent_path());
    Descriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    int result = -1;
    if (file) {
        // flock belongs to the open file, so even a second open in this process is refused.
        while ((result = flock(file.Get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) continue;
    }
    if (result == 0) return FileLock(path, std::move(file));
    if (file && errno == EWOULDBLOCK) return std::nullopt;
    FailOnFile("lock", path);
}

}  // namespace engine
