#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/os/descriptor.h"

namespace services {

/// A file without a name, readable by this user alone, that is gone once this is, even when the
/// process is killed, unless it is given a name: where a save waits on disk, so that memory never
/// holds it whole. A full disk is a DiskFull; another failure a std::runtime_error.
class SpoolFile {
public:
    /// In `folder`, so that it is on the same disk as where it is kept.
    explicit SpoolFile(const std::string& folder);

    uint64_t Size() const { return size; }
    void Append(std::string_view bytes);
    /// Fills `into` with the bytes from `offset` on, which must be there.
    void Read(std::span<char> into, uint64_t offset) const;
    /// Puts what has been written on the disk.
    void Sync() const;
    /// Gives the file the name `path` in its folder, where there is none yet. It is then kept.
    void Name(const std::string& path) const;

private:
    engine::Descriptor file;
    std::string folder;
    uint64_t size = 0;
};

/// Fills `into` with the bytes of `file` from `offset` on, which must be there. `folder` is where
/// the file is, for the reason of a failure.
void ReadFileAt(const engine::Descriptor& file, std::span<char> into, uint64_t offset,
                const std::string& folder);

/// Puts the names that were last given or taken in `folder` on the disk.
void SyncFolder(const std::string& folder);

}  // namespace services
