#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/os/descriptor.h"

namespace services {

/// A file without a name, readable by this user alone, that is gone once this is, even when the
/// process is killed: where a save waits on disk, so that memory never holds it whole. A full
/// disk is a DiskFull; another failure a std::runtime_error.
class SpoolFile {
public:
    /// In `folder`, so that it is on the same disk as what it is copied into.
    explicit SpoolFile(const std::string& folder);

    uint64_t Size() const { return size; }
    void Append(std::string_view bytes);
    /// Fills `into` with the bytes from `offset` on, which must be there.
    void Read(std::span<char> into, uint64_t offset) const;

private:
    engine::Descriptor file;
    std::string folder;
    uint64_t size = 0;
};

}  // namespace services
