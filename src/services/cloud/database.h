#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace services {

/// An SQLite file, for one thread at a time. A failure is a std::runtime_error.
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

    /// Makes the file if need be.
    explicit Database(const std::string& path);

    Rows Query(const char* sql, Values values = {});
    void Run(const char* sql, Values values = {});

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection;
};

}  // namespace services
