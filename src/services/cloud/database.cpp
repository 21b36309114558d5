/*
 * Wraps one SQLite connection so that statements, transactions and blobs release themselves and
 * failures become exceptions. Query only prepares a statement and binds its values; the work
 * happens as Next steps it, and Run is a Query stepped to its end. A full disk becomes DiskFull,
 * which callers can tell from other errors.
 */
#include "services/cloud/database.h"

#include <sqlite3.h>

#include <stdexcept>

#include "engine/base/text.h"
#include "engine/os/http.h"

namespace services {
namespace {

constexpr int kBusyWaitMs = 5000;

// The code and message are the connection's latest, so call this before anything else uses the
// connection.
[[noreturn]] void Fail(sqlite3* connection) {
    if (sqlite3_errcode(connection) == SQLITE_FULL) throw DiskFull();
    throw std::runtime_error(engine::Format("database: {}", sqlite3_errmsg(connection)));
}

void Check(sqlite3* connection, int result) {
    if (result != SQLITE_OK) Fail(connection);
}

/// A blob does not say which connection it belongs to, so its result is all there is to tell.
void CheckBlob(int result) {
    if (result == SQLITE_FULL) throw DiskFull();
    if (result != SQLITE_OK)
        throw std::runtime_error(engine::Format("database: {}", sqlite3_errstr(result)));
}

}  // namespace

DiskFull::DiskFull()
    : ServerError(engine::http_status::kInsufficientStorage, "The services' disk is full") {}

Database::Rows::Rows(sqlite3_stmt* statement) : statement(statement, sqlite3_finalize) {}

bool Database::Rows::Next() {
    const int result = sqlite3_step(statement.get());
    if (result != SQLITE_ROW && result != SQLITE_DONE) Fail(sqlite3_db_handle(statement.get()));
    return result == SQLITE_ROW;
}

std::string Database::Rows::Bytes(int column) const {
    // SQLite gives a null pointer for a zero-length blob as well as for NULL, and both come out as
    // an empty string.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement.get(), column));
    return bytes ? std::string(bytes, sqlite3_column_bytes(statement.get(), column)) : "";
}

int64_t Database::Rows::Number(int column) const {
    return sqlite3_column_int64(statement.get(), column);
}

Database::Transaction::Transaction(Database& database) : database(database) {
    // Takes the write lock at the start, so no other connection can change what the transaction
    // reads before it writes.
    database.Run("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    sqlite3* connection = database.connection.get();
    // Autocommit is back on after a COMMIT, or once SQLite has itself rolled back on an error;
    // then nothing is left to undo.
    if (!sqlite3_get_autocommit(connection)) sqlite3_exec(connection, "ROLLBACK", {}, {}, {});
}

Database::Blob::Blob(sqlite3_blob* blob) : blob(blob, sqlite3_blob_close) {}

uint64_t Database::Blob::Size() const {
    return static_cast<uint64_t>(sqlite3_blob_bytes(blob.get()));
}

// A blob is at most 2 GiB, so its offsets and sizes fit an int.
void Database::Blob::Read(std::span<char> into, uint64_t offset) const {
    CheckBlob(sqlite3_blob_read(blob.get(), into.data(), static_cast<int>(into.size()),
                                static_cast<int>(offset)));
}

Database::Database(const std::string& path) : connection(nullptr, sqlite3_close) {
    sqlite3* opened = nullptr;
    const int result = sqlite3_open(path.c_str(), &opened);
    // A failed sqlite3_open usually still gives a handle that must be closed, so it is owned
    // before the result is looked at.
    connection.reset(opened);
    if (result != SQLITE_OK) throw std::runtime_error(path + ": " + sqlite3_errstr(result));
    sqlite3_busy_timeout(opened, kBusyWaitMs);
}

Database::Rows Database::Query(const char* sql, Values values) {
    sqlite3_stmt* statement = nullptr;
    Check(connection.get(), sqlite3_prepare_v2(connection.get(), sql, -1, &statement, nullptr));
    Rows rows(statement);
    int index = 0;
    for (const std::string_view value : values) {
        const char* bytes = value.empty() ? "" : value.data();  // a null pointer would bind NULL
        // Marks are numbered from 1. SQLITE_STATIC makes no copy, so the bytes must last until the
        // final step. A blob never equals text or a number in SQLite, so a statement has to cast a
        // mark it compares with either.
        Check(connection.get(),
              sqlite3_bind_blob64(statement, ++index, bytes, value.size(), SQLITE_STATIC));
    }
    return rows;
}

void Database::Run(const char* sql, Values values) {
    Rows rows = Query(sql, values);
    while (rows.Next()) {
    }
}

Database::Blob Database::Open(const char* table, const char* column, int64_t row) {
    sqlite3_blob* blob = nullptr;
    const int result = sqlite3_blob_open(connection.get(), "main", table, column, row, 0, &blob);
    Blob opened(blob);
    Check(connection.get(), result);
    return opened;
}

}  // namespace services
