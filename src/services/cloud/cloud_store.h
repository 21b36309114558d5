#pragma once

#include <algorithm>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/os/descriptor.h"
#include "services/account.h"
#include "services/cloud/cloud_records.h"
#include "services/cloud/database.h"
#include "services/cloud/spool_file.h"

namespace services {

/// What the store takes from others before it refuses.
struct CloudStoreLimits {
    /// How long one address's new devices count against it.
    static constexpr int64_t kDeviceSpanSeconds = 24 * 60 * 60;

    /// The new devices that one address may make in a span.
    int devices_per_address = 20;
    /// What all saves together may take, in bytes; 0 for half the disk that the store is on.
    uint64_t stored_bytes = 0;
};

/// The accounts and their saves, on disk before any call returns, in files that only this user
/// may read. Each save's bytes are a file of their own in a folder beside the database, which
/// holds only what describes them. Any thread may call. A refusal is a ClientError; another
/// user's item is refused just like one that does not exist. A full disk, or a full store, is
/// answered 507. No call holds a whole file in memory.
class CloudStore {
public:
    static constexpr int kMaxItemsPerUser = 256;
    static constexpr int64_t kMaxBytesPerUser = 1024 * 1024 * 1024;
    /// What a file is moved in, and all that a transfer holds of it at once.
    static constexpr size_t kPartSize = 16 * 1024;

    /// One save's file as it was when it was opened, read in parts. A save that replaces it
    /// meanwhile is a file of its own, so a slow reader holds up nothing. For one thread at a time.
    class Reader {
    public:
        uint64_t Size() const { return size; }
        void Read(std::span<char> into, uint64_t offset) const;

    private:
        friend class CloudStore;
        Reader(engine::Descriptor file, uint64_t size) : file(std::move(file)), size(size) {}

        engine::Descriptor file;
        uint64_t size;
    };

    explicit CloudStore(const std::string& path, CloudStoreLimits limits = {});

    /// Opens an account for an id that has none, and otherwise verifies. A new one is refused
    /// when `source` (as `HttpRequest::Source` gives it) has made its share of them; an empty
    /// source, which stands for everyone, has no share.
    void SignIn(const Credentials& credentials, const std::string& persona,
                const std::string& source);
    bool Verify(const Credentials& credentials);

    // For a user who was verified

    SaveList List(const std::string& user_id, const ListSavesRequest& request);
    /// Refuses a request that `Store` would refuse with a file of `file_size` bytes, so that the
    /// file need not be read for nothing. The room may be gone by the time it is stored.
    void Check(const std::string& user_id, const StoreRequest& request, uint64_t file_size);
    /// A file to give `Store`, in the folder of the saves.
    SpoolFile NewFile() const { return SpoolFile(saves); }
    /// `file` is the new file, when the request has one. The save is stored whole or not at all.
    SaveItem Store(const std::string& user_id, const StoreRequest& request, const SpoolFile* file);
    Reader Open(const std::string& user_id, const std::string& save_id);

private:
    /// A connection, and the right to use it.
    struct Line {
        explicit Line(const std::string& path) : database(path) {}

        std::mutex mutex;
        Database database;
    };

    SaveItem Change(Database& database, const std::string& user_id, const StoreRequest& request,
                    uint64_t file_size);
    void ForgetFilesOfNoSave();
    void MoveBytesOutOfTheDatabase();

    const std::string saves;
    CloudStoreLimits limits;
    /// The one that changes the store.
    Line writer;
    /// For the questions that come meanwhile, which see the store as it was before.
    Line reader;
};

/// Takes `size` bytes through `move(part, offset)` in order, one part of a small buffer at a time,
/// until it gives false.
template <class Move>
void CopyInParts(uint64_t size, Move move) {
    std::vector<char> buffer(CloudStore::kPartSize);
    for (uint64_t offset = 0; offset < size; offset += buffer.size()) {
        const std::span<char> part(buffer.data(), std::min<uint64_t>(buffer.size(), size - offset));
        if (!move(part, offset)) return;
    }
}

}  // namespace services
