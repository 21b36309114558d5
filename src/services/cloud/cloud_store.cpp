#include "services/cloud/cloud_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/os/descriptor.h"
#include "engine/os/files.h"
#include "engine/os/guid.h"
#include "engine/os/secrets.h"
#include "services/service_routes.h"

namespace services {
namespace {

using namespace engine::http_status;

constexpr size_t kLongestName = 256;
constexpr size_t kLongestDescription = 1024;

constexpr const char* kSetUp[] = {
    "PRAGMA journal_mode = WAL",
    "PRAGMA synchronous = FULL",
    // A burst of changes would otherwise leave the log at its largest.
    "PRAGMA journal_size_limit = 67108864",
    "CREATE TABLE IF NOT EXISTS accounts ("
    "  user_id BLOB PRIMARY KEY, key_hash BLOB NOT NULL, persona BLOB NOT NULL,"
    "  made_by BLOB NOT NULL DEFAULT x'', made_at INTEGER NOT NULL DEFAULT 0)",
    // `file` held a save's bytes in stores of before; `stored` names the file that holds them now.
    "CREATE TABLE IF NOT EXISTS items ("
    "  save_id BLOB PRIMARY KEY, user_id BLOB NOT NULL, namespace BLOB NOT NULL,"
    "  name BLOB NOT NULL, description BLOB NOT NULL, properties BLOB NOT NULL,"
    "  file BLOB NOT NULL DEFAULT x'', stored BLOB NOT NULL DEFAULT x'',"
    "  size INTEGER NOT NULL DEFAULT 0, UNIQUE (user_id, namespace, name))",
};

/// The columns that stores of before lack, which the tables above have.
constexpr struct {
    const char* table;
    const char* column;
    const char* definition;
} kAdded[] = {
    {"accounts", "made_by", "BLOB NOT NULL DEFAULT x''"},
    {"accounts", "made_at", "INTEGER NOT NULL DEFAULT 0"},
    {"items", "stored", "BLOB NOT NULL DEFAULT x''"},
    {"items", "size", "INTEGER NOT NULL DEFAULT 0"},
};

void SetUp(Database& database) {
    for (const char* statement : kSetUp) database.Run(statement);
    for (const auto& added : kAdded) {
        auto found = database.Query(
            "SELECT 1 FROM pragma_table_info(CAST(? AS TEXT)) WHERE name = CAST(? AS TEXT)",
            {added.table, added.column});
        if (found.Next()) continue;
        database.Run(engine::Format("ALTER TABLE {} ADD COLUMN {} {}", added.table, added.column,
                                    added.definition)
                         .c_str());
    }
    database.Run("CREATE INDEX IF NOT EXISTS accounts_made ON accounts (made_by, made_at)");
}

std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder;
}

/// A folder of the store is no other user's business either. One that others may enter is made
/// private; one that is a link is left as it is, as a file is.
void KeepFolderPrivate(const std::string& folder) {
    struct stat status {};
    if (mkdir(folder.c_str(), S_IRWXU) == 0) return;
    if (lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) return;
    const engine::Descriptor opened(
        open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened || fstat(opened.Get(), &status) != 0) engine::FailOnFile("open", folder);
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && fchmod(opened.Get(), S_IRWXU) != 0) {
        engine::LogWarning("{} is open to other users of this machine: {}", folder,
                           std::strerror(errno));
    }
}

/// The saves and key hashes are no other user's business. The database's companions take its mode
/// when they are made, but one left from before may be open.
const std::string& MakePrivate(const std::string& path) {
    KeepFolderPrivate(FolderOf(path));
    // Made private from its first byte, should it not exist yet.
    engine::Descriptor(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_CREAT, 0600));
    for (const char* suffix : {"", "-wal", "-shm"}) engine::KeepPrivate(path + suffix);
    return path;
}

std::string SavesFolderOf(const std::string& path) {
    return engine::JoinPath(FolderOf(path), "cloud-saves");
}

/// Half of the disk that `folder` is on.
uint64_t HalfTheDisk(const std::string& folder) {
    struct statvfs disk {};
    if (statvfs(folder.c_str(), &disk) != 0) engine::FailOnFile("measure the disk of", folder);
    return static_cast<uint64_t>(disk.f_blocks) * disk.f_frsize / 2;
}

/// The item that a request is about: one of the user's own, or a new one without an id.
SaveItem FindTarget(const std::vector<SaveItem>& own, const StoreRequest& request) {
    for (const SaveItem& item : own) {
        const bool by_name = item.name_space == request.name_space && item.name == request.name;
        if (request.save_id.empty() ? by_name : item.save_id == request.save_id) return item;
    }
    Demand(request.save_id.empty(), kNotFound, "No such save");
    Demand(request.has_file && !request.name.empty(), kBadRequest,
           "A save needs a name and a file");
    return {.name_space = request.name_space, .name = request.name};
}

void CheckLimits(const SaveItem& item, const std::vector<SaveItem>& own) {
    Demand(item.name.size() <= kLongestName && item.name_space.size() <= kLongestName &&
               item.description.size() <= kLongestDescription && IsWithinLimits(item.properties),
           kBadRequest, "The save's name, description or properties are too long");
    Demand(item.size <= kMaxSaveSize, kTooLarge, "The save is too large");

    int count = 1;
    uint64_t bytes = item.size;
    for (const SaveItem& other : own) {
        if (other.save_id == item.save_id) continue;
        ++count;
        bytes += other.size;
    }
    Demand(count <= CloudStore::kMaxItemsPerUser && bytes <= CloudStore::kMaxBytesPerUser,
           kForbidden, "There is no room for more saves");
}

std::vector<SaveItem> ItemsOf(Database& database, const std::string& user_id) {
    auto rows = database.Query(
        "SELECT save_id, namespace, name, description, properties, size"
        "  FROM items WHERE user_id = ? ORDER BY rowid",
        {user_id});
    std::vector<SaveItem> items;
    while (rows.Next()) {
        items.push_back({rows.Bytes(0), rows.Bytes(1), rows.Bytes(2), rows.Bytes(3),
                         engine::FromJson<Properties>(rows.Bytes(4)).value_or(Properties{}),
                         static_cast<uint64_t>(rows.Number(5))});
    }
    return items;
}

/// The name of the file that holds a save's bytes; empty for a save of none.
std::string StoredFileOf(Database& database, const std::string& save_id) {
    auto row = database.Query("SELECT stored FROM items WHERE save_id = ?", {save_id});
    row.Next();
    return row.Bytes(0);
}

uint64_t StoredBytes(Database& database) {
    auto total = database.Query("SELECT coalesce(sum(size), 0) FROM items");
    total.Next();
    return static_cast<uint64_t>(total.Number(0));
}

int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CloudStore::CloudStore(const std::string& path, CloudStoreLimits limits)
    : saves(SavesFolderOf(path)), limits(limits), writer(MakePrivate(path)), reader(path) {
    SetUp(writer.database);
    KeepFolderPrivate(saves);
    if (this->limits.stored_bytes == 0) this->limits.stored_bytes = HalfTheDisk(saves);
    engine::LogInfo("Cloud saves may take {} MiB together", this->limits.stored_bytes >> 20);
    ForgetFilesOfNoSave();
    MoveBytesOutOfTheDatabase();
}

void CloudStore::SignIn(const Credentials& credentials, const std::string& persona,
                        const std::string& source) {
    Demand(persona.size() <= kLongestName, kBadRequest, "The name is too long");
    {
        const std::lock_guard lock(writer.mutex);
        Database& database = writer.database;
        Database::Transaction transaction(database);
        auto known =
            database.Query("SELECT 1 FROM accounts WHERE user_id = ?", {credentials.user_id});
        if (!known.Next()) {
            const int64_t seconds = SecondsNow();
            const std::string now = std::to_string(seconds);
            const std::string span_start =
                std::to_string(seconds - CloudStoreLimits::kDeviceSpanSeconds);
            if (!source.empty()) {
                // Whose address made a device is kept no longer than it counts.
                database.Run(
                    "UPDATE accounts SET made_by = x''"
                    "  WHERE made_by != x'' AND made_at < CAST(? AS INTEGER)",
                    {span_start});
                auto made = database.Query(
                    "SELECT count(*) FROM accounts WHERE made_by = ? AND made_at >= "
                    "CAST(? AS INTEGER)",
                    {source, span_start});
                made.Next();
                Demand(made.Number(0) < limits.devices_per_address, kForbidden,
                       "This address has made as many new devices as it may for now");
            }
            database.Run(
                "INSERT INTO accounts VALUES (?, ?, ?, ?, CAST(? AS INTEGER))",
                {credentials.user_id, engine::HashSecret(credentials.key), persona, source, now});
        }
        transaction.Commit();
    }
    Demand(Verify(credentials), kUnauthorized, "That id belongs to another device");
}

bool CloudStore::Verify(const Credentials& credentials) {
    const std::lock_guard lock(reader.mutex);
    auto account = reader.database.Query("SELECT key_hash FROM accounts WHERE user_id = ?",
                                         {credentials.user_id});
    return account.Next() &&
           engine::SecretsMatch(account.Bytes(0), engine::HashSecret(credentials.key));
}

SaveList CloudStore::List(const std::string& user_id, const ListSavesRequest& request) {
    const std::lock_guard lock(reader.mutex);
    SaveList list{ItemsOf(reader.database, user_id)};
    std::erase_if(list.items, [&wanted = request.namespaces](const SaveItem& item) {
        return !wanted.empty() && std::ranges::count(wanted, item.name_space) == 0;
    });
    return list;
}

void CloudStore::Check(const std::string& user_id, const StoreRequest& request,
                       uint64_t file_size) {
    const std::lock_guard lock(reader.mutex);
    Change(reader.database, user_id, request, file_size);
}

SaveItem CloudStore::Store(const std::string& user_id, const StoreRequest& request,
                           const SpoolFile* file) {
    if (file) file->Sync();  // the longest wait of a save, before the writer is held up by it
    const std::lock_guard lock(writer.mutex);
    Database& database = writer.database;
    Database::Transaction transaction(database);
    SaveItem item = Change(database, user_id, request, file ? file->Size() : 0);
    const bool is_new = item.save_id.empty();
    if (is_new) item.save_id = engine::NewGuid();
    const std::string properties = engine::ToJson(item.properties);
    if (!file) {
        database.Run("UPDATE items SET description = ?, properties = ? WHERE save_id = ?",
                     {item.description, properties, item.save_id});
        transaction.Commit();
        return item;
    }

    // The new bytes get a file of their own, which the save refers to once it is on the disk.
    // Until then, and should the save not change, the file is taken away again. A crash between
    // the two leaves a file that nothing refers to, which the next start takes away.
    const std::string replaced = is_new ? "" : StoredFileOf(database, item.save_id);
    const std::string name = engine::NewGuid();
    const std::string path = engine::JoinPath(saves, name);
    file->Name(path);
    try {
        SyncFolder(saves);
        const std::string size = std::to_string(item.size);
        if (is_new) {
            database.Run(
                "INSERT INTO items"
                "  (save_id, user_id, namespace, name, description, properties, stored, size)"
                "  VALUES (?, ?, ?, ?, ?, ?, ?, CAST(? AS INTEGER))",
                {item.save_id, user_id, item.name_space, item.name, item.description, properties,
                 name, size});
        } else {
            database.Run(
                "UPDATE items SET description = ?, properties = ?, stored = ?,"
                "  size = CAST(? AS INTEGER), file = x'' WHERE save_id = ?",
                {item.description, properties, name, size, item.save_id});
        }
        transaction.Commit();
    } catch (...) {
        engine::RemoveFile(path);
        throw;
    }
    // A download that has it open reads it to its end; its room comes back then.
    if (!replaced.empty()) engine::RemoveFile(engine::JoinPath(saves, replaced));
    return item;
}

CloudStore::Reader CloudStore::Open(const std::string& user_id, const std::string& save_id) {
    for (std::string looked_up;;) {
        std::string name;
        {
            const std::lock_guard lock(reader.mutex);
            auto item = reader.database.Query(
                "SELECT stored FROM items WHERE user_id = ? AND save_id = ?", {user_id, save_id});
            Demand(item.Next(), kNotFound, "No such save");
            name = item.Bytes(0);
        }
        if (name.empty()) return Reader({}, 0);
        const std::string path = engine::JoinPath(saves, name);
        engine::Descriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (file && fstat(file.Get(), &status) == 0) {
            return Reader(std::move(file), static_cast<uint64_t>(status.st_size));
        }
        // A save stored since it was looked up has taken that file away: look again.
        if (errno != ENOENT || name == looked_up) engine::FailOnFile("open", path);
        looked_up = name;
    }
}

void CloudStore::Reader::Read(std::span<char> into, uint64_t offset) const {
    ReadFileAt(file, into, offset, "the cloud store");
}

SaveItem CloudStore::Change(Database& database, const std::string& user_id,
                            const StoreRequest& request, uint64_t file_size) {
    const std::vector<SaveItem> own = ItemsOf(database, user_id);
    SaveItem item = FindTarget(own, request);
    const uint64_t before = item.size;
    if (request.description) item.description = *request.description;
    if (request.properties) item.properties = *request.properties;
    if (request.has_file) item.size = file_size;
    CheckLimits(item, own);
    // Past its bound the store keeps each save's room for it, and gives no more.
    if (item.size > before && StoredBytes(database) - before + item.size > limits.stored_bytes) {
        throw ServerError(kInsufficientStorage, "The cloud store is full");
    }
    return item;
}

// In a transaction, so that another process's save cannot name a file between the two looks.
void CloudStore::ForgetFilesOfNoSave() {
    Database& database = writer.database;
    Database::Transaction transaction(database);
    std::set<std::string> referred_to;
    auto rows = database.Query("SELECT stored FROM items WHERE stored != x''");
    while (rows.Next()) referred_to.insert(rows.Bytes(0));
    int forgotten = 0;
    for (const std::string& name : engine::ListFiles(saves)) {
        forgotten +=
            !referred_to.contains(name) && engine::RemoveFile(engine::JoinPath(saves, name));
    }
    transaction.Commit();
    if (forgotten > 0) {
        engine::LogInfo("Took away {} files in {} that no save refers to", forgotten, saves);
    }
}

// A store of before holds its saves' bytes in the database itself, where a download would hold a
// snapshot of it open. Each is moved into a file of its own; a crash midway loses none.
void CloudStore::MoveBytesOutOfTheDatabase() {
    Database& database = writer.database;
    int moved = 0;
    for (;;) {
        int64_t row = 0;
        std::string save_id;
        {
            auto rows = database.Query(
                "SELECT rowid, save_id FROM items WHERE stored = x'' AND length(file) > 0 LIMIT 1");
            if (!rows.Next()) break;
            row = rows.Number(0);
            save_id = rows.Bytes(1);
        }
        SpoolFile file = NewFile();
        {
            const Database::Blob blob = database.Open("items", "file", row);
            CopyInParts(blob.Size(), [&](std::span<char> part, uint64_t offset) {
                blob.Read(part, offset);
                file.Append({part.data(), part.size()});
                return true;
            });
        }
        file.Sync();
        const std::string name = engine::NewGuid();
        Database::Transaction transaction(database);
        file.Name(engine::JoinPath(saves, name));
        SyncFolder(saves);
        database.Run(
            "UPDATE items SET stored = ?, size = CAST(? AS INTEGER), file = x'' WHERE save_id = ?",
            {name, std::to_string(file.Size()), save_id});
        transaction.Commit();
        ++moved;
    }
    if (moved == 0) return;
    engine::LogInfo("Moved the bytes of {} saves out of the database into {}", moved, saves);
    try {
        // Which gives the room that they took back to the disk, once the log is written back.
        database.Run("VACUUM");
        database.Run("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const DiskFull& full) {
        engine::LogWarning("The database keeps the room of the saves that left it: {}",
                           full.what());
    }
}

}  // namespace services
