#pragma once

#include <optional>
#include <string>

#include "engine/os/descriptor.h"

namespace engine {

/// An advisory lock on a file, held against every other holder on this machine, in this process
/// or another, for as long as the FileLock lives. The kernel lets go of it when its process ends,
/// however that ends, so a killed program leaves nothing to clean up. Any thread may use it.
class FileLock {
public:
    /// Makes the file (and its folder) when it is missing, and takes the lock. Empty when another
    /// holder has it. Throws FileError when the file cannot be made or locked at all.
    static std::optional<FileLock> TryTake(const std::string& path);

    const std::string& Path() const { return path; }

private:
    FileLock(std::string path, Descriptor file) : path(std::move(path)), file(std::move(file)) {}

    std::string path;
    Descriptor file;
};

}  // namespace engine
