#include "services/cloud/cloud_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/base/log.h"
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
    // Each save passes through the log, which would otherwise keep the size of the largest burst.
    "PRAGMA journal_size_limit = 67108864",
    "CREATE TABLE IF NOT EXISTS accounts ("
    "  user_id BLOB PRIMARY KEY, key_hash BLOB NOT NULL, persona BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS items ("
    "  save_id BLOB PRIMARY KEY, user_id BLOB NOT NULL, namespace BLOB NOT NULL,"
    "  name BLOB NOT NULL, description BLOB NOT NULL, properties BLOB NOT NULL,"
    "  file BLOB NOT NULL DEFAULT x'', UNIQUE (user_id, namespace, name))",
};

/// The saves and key hashes are no other user's business. The database's companions take its mode
/// when they are made, but one left from before may be open.
const std::string& MakePrivate(const std::string& path) {
    // Made private from its first byte, should it not exist yet.
    engine::Descriptor(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_CREAT, 0600));
    for (const char* suffix : {"", "-wal", "-shm"}) engine::KeepPrivate(path + suffix);
    return path;
}

std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder;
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

int64_t RowOf(Database& database, const std::string& save_id) {
    auto row = database.Query("SELECT rowid FROM items WHERE save_id = ?", {save_id});
    row.Next();
    return row.Number(0);
}

std::vector<SaveItem> ItemsOf(Database& database, const std::string& user_id) {
    auto rows = database.Query(
        "SELECT save_id, namespace, name, description, properties, length(file)"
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

}  // namespace

CloudStore::CloudStore(const std::string& path)
    : path(path), folder(FolderOf(path)), writer(MakePrivate(path)), reader(path) {
    for (const char* statement : kSetUp) writer.database.Run(statement);
}

void CloudStore::SignIn(const Credentials& credentials, const std::string& persona) {
    Demand(persona.size() <= kLongestName, kBadRequest, "The name is too long");
    {
        const std::lock_guard lock(writer.mutex);
        writer.database.Run("INSERT OR IGNORE INTO accounts VALUES (?, ?, ?)",
                            {credentials.user_id, engine::HashSecret(credentials.key), persona});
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
    Change(ItemsOf(reader.database, user_id), request, file_size);
}

SaveItem CloudStore::Store(const std::string& user_id, const StoreRequest& request,
                           const SpoolFile* file) {
    const std::lock_guard lock(writer.mutex);
    Database& database = writer.database;
    Database::Transaction transaction(database);
    const std::vector<SaveItem> own = ItemsOf(database, user_id);
    SaveItem item = Change(own, request, file ? file->Size() : 0);
    const bool is_new = item.save_id.empty();
    if (is_new) item.save_id = engine::NewGuid();

    // A statement that changes a row reads whatever of it that it does not set, which for the
    // file would be the whole file in memory. So the file is always set, and one that stays is
    // first put aside on disk.
    std::optional<SpoolFile> kept;
    if (!request.has_file && item.size > 0) {
        kept.emplace(folder);
        const Database::Blob blob =
            database.Open("items", "file", RowOf(database, item.save_id), false);
        CopyInParts(blob.Size(), [&](std::span<char> part, uint64_t offset) {
            blob.Read(part, offset);
            kept->Append({part.data(), part.size()});
            return true;
        });
        file = &*kept;
    }
    const std::string size = std::to_string(item.size);
    const std::string properties = engine::ToJson(item.properties);
    if (is_new) {
        database.Run(
            "INSERT INTO items (save_id, user_id, namespace, name, description, properties, file)"
            "  VALUES (?, ?, ?, ?, ?, ?, zeroblob(CAST(? AS INTEGER)))",
            {item.save_id, user_id, item.name_space, item.name, item.description, properties,
             size});
    } else {
        database.Run(
            "UPDATE items SET description = ?, properties = ?, file = zeroblob(CAST(? AS INTEGER))"
            "  WHERE save_id = ?",
            {item.description, properties, size, item.save_id});
    }
    if (item.size > 0) {
        Database::Blob blob = database.Open("items", "file", RowOf(database, item.save_id), true);
        CopyInParts(item.size, [&](std::span<char> part, uint64_t offset) {
            file->Read(part, offset);
            blob.Write({part.data(), part.size()}, offset);
            return true;
        });
    }
    transaction.Commit();
    return item;
}

CloudStore::Reader CloudStore::Open(const std::string& user_id, const std::string& save_id) {
    Database connection(path, Database::Footprint::Small);  // it reads each page once
    auto item = connection.Query("SELECT rowid FROM items WHERE user_id = ? AND save_id = ?",
                                 {user_id, save_id});
    Demand(item.Next(), kNotFound, "No such save");
    const int64_t row = item.Number(0);
    return Reader(std::move(connection), row);
}

CloudStore::Reader::Reader(Database&& connection, int64_t row)
    : database(std::move(connection)), blob(database.Open("items", "file", row, false)) {}

SaveItem CloudStore::Change(const std::vector<SaveItem>& own, const StoreRequest& request,
                            uint64_t file_size) {
    SaveItem item = FindTarget(own, request);
    if (request.description) item.description = *request.description;
    if (request.properties) item.properties = *request.properties;
    if (request.has_file) item.size = file_size;
    CheckLimits(item, own);
    return item;
}

}  // namespace services
