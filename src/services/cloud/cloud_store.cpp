#include "services/cloud/cloud_store.h"

#include <algorithm>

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
    "CREATE TABLE IF NOT EXISTS accounts ("
    "  user_id BLOB PRIMARY KEY, key_hash BLOB NOT NULL, persona BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS items ("
    "  save_id BLOB PRIMARY KEY, user_id BLOB NOT NULL, namespace BLOB NOT NULL,"
    "  name BLOB NOT NULL, description BLOB NOT NULL, properties BLOB NOT NULL,"
    "  file BLOB NOT NULL DEFAULT x'', UNIQUE (user_id, namespace, name))",
};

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

}  // namespace

CloudStore::CloudStore(const std::string& path) : database(path) {
    for (const char* statement : kSetUp) database.Run(statement);
}

void CloudStore::SignIn(const Credentials& credentials, const std::string& persona) {
    Demand(persona.size() <= kLongestName, kBadRequest, "The name is too long");
    {
        const std::lock_guard lock(mutex);
        database.Run("INSERT OR IGNORE INTO accounts VALUES (?, ?, ?)",
                     {credentials.user_id, engine::HashSecret(credentials.key), persona});
    }
    Demand(Verify(credentials), kUnauthorized, "That id belongs to another device");
}

bool CloudStore::Verify(const Credentials& credentials) {
    const std::lock_guard lock(mutex);
    auto account =
        database.Query("SELECT key_hash FROM accounts WHERE user_id = ?", {credentials.user_id});
    return account.Next() &&
           engine::SecretsMatch(account.Bytes(0), engine::HashSecret(credentials.key));
}

SaveList CloudStore::List(const std::string& user_id, const ListSavesRequest& request) {
    const std::lock_guard lock(mutex);
    SaveList list{ItemsOf(user_id)};
    std::erase_if(list.items, [&wanted = request.namespaces](const SaveItem& item) {
        return !wanted.empty() && std::ranges::count(wanted, item.name_space) == 0;
    });
    return list;
}

SaveItem CloudStore::Store(const std::string& user_id, const StoreRequest& request,
                           std::string_view file) {
    const std::lock_guard lock(mutex);
    Database::Transaction transaction(database);
    const std::vector<SaveItem> own = ItemsOf(user_id);
    SaveItem item = FindTarget(own, request);
    if (item.save_id.empty()) item.save_id = engine::NewGuid();
    if (request.description) item.description = *request.description;
    if (request.properties) item.properties = *request.properties;
    if (request.has_file) item.size = file.size();
    CheckLimits(item, own);

    database.Run(
        "INSERT INTO items (save_id, user_id, namespace, name, description, properties)"
        "  VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
        "  ON CONFLICT DO UPDATE SET description = ?5, properties = ?6",
        {item.save_id, user_id, item.name_space, item.name, item.description,
         engine::ToJson(item.properties)});
    if (request.has_file) {
        database.Run("UPDATE items SET file = ? WHERE save_id = ?", {file, item.save_id});
    }
    transaction.Commit();
    return item;
}

std::string CloudStore::Download(const std::string& user_id, const std::string& save_id) {
    const std::lock_guard lock(mutex);
    auto item = database.Query("SELECT file FROM items WHERE user_id = ? AND save_id = ?",
                               {user_id, save_id});
    Demand(item.Next(), kNotFound, "No such save");
    return item.Bytes(0);
}

std::vector<SaveItem> CloudStore::ItemsOf(const std::string& user_id) {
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

}  // namespace services
