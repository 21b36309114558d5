#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "services/service_error.h"

struct sqlite3;
struct sqlite3_blob;
struct sqlite3_stmt;

namespace services {

/// The disk has no room for what was to be written. It is answered as it stands.
class DiskFull : public ServerError {
public:
    DiskFull();
};

/// An SQLite file, for one thread at a time. A failure is a std::runtime_error, or DiskFull.
class Database {
public:
    /// Bound to the "?" marks of a statement as blobs. They must outlive it.
    using Values = std::initializer_list<std::string_view>;

    class Rows {
    public:
        /// Moves to the next row; false when there is none.
        bool Next();
        std::string Bytes(int column) const;
        int64_t Number(int column) const;

    private:
        friend class Database;
        explicit Rows(sqlite3_stmt* statement);

        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement;
    };

    /// Undone unless it is committed.
    class Transaction {
    public:
        explicit Transaction(Database& database);
        Transaction(const Transaction&) = delete;
        ~Transaction();

        void Commit() { database.Run("COMMIT"); }

    private:
        Database& database;
    };

    /// One value of one row, read in place, a part at a time.
    class Blob {
    public:
        uint64_t Size() const;
        /// Fills `into` with the bytes from `offset` on.
        void Read(std::span<char> into, uint64_t offset) const;

    private:
        friend class Database;
        explicit Blob(sqlite3_blob* blob);

        std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob*)> blob;
    };

    /// Makes the file if need be.
    explicit Database(const std::string& path);

    Rows Query(const char* sql, Values values = {});
    void Run(const char* sql, Values values = {});
    Blob Open(const char* table, const char* column, int64_t row);

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection;
};

}  // namespace services
