#include "services/cloud/spool_file.h"

#include <fcntl.h>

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

SpoolFile::SpoolFile(const std::string& folder)
    : file(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR)),
      folder(folder) {
    if (!file) Fail(folder, "make");
}

void SpoolFile::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = pwrite(file.Get(), bytes.data(), bytes.size(), size);
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = EIO;
        if (written <= 0) Fail(folder, "write");
        bytes.remove_prefix(written);
        size += written;
    }
}

void SpoolFile::Read(std::span<char> into, uint64_t offset) const {
    while (!into.empty()) {
        const ssize_t count = pread(file.Get(), into.data(), into.size(), offset);
        if (count < 0 && errno == EINTR) continue;
        if (count == 0) errno = EIO;  // shorter than it was written
        if (count <= 0) Fail(folder, "read");
        into = into.subspan(count);
        offset += count;
    }
}

}  // namespace services
