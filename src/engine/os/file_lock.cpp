#include "engine/os/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <filesystem>

#include "engine/os/files.h"

namespace engine {

std::optional<FileLock> FileLock::TryTake(const std::string& path) {
    CreateFolder(std::filesystem::absolute(path).parent_path());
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
