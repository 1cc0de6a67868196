#pragma once
// SQLite's C API as the history uses it: a connection and its prepared statements, each freed
// with its owner, and every failure thrown as SqliteError with SQLite's code.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message, int systemError = 0);
    int code() const { return mCode; } // the extended result code
    int systemError() const { return mSystemError; } // the system's errno behind an I/O error, or 0
    // The file is no database SQLite can read: not one, truncated or damaged.
    bool damaged() const;

private:
    int mCode;
    int mSystemError;
};

class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1, as SQLite's do; texts are copied.
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, std::int64_t number);
    SqliteStatement& bind(int index, std::optional<std::int64_t> number); // NULL when none
    // True while a row is there to read.
    bool step();
    // Runs the statement to its end.
    void run();
    // Ready to run again, its parameters cleared.
    void reset();
    // The first column of the first count rows, as numbers; then ready to run again.
    std::vector<std::int64_t> firstNumbers(std::size_t count);

    std::string text(int column) const;
    std::int64_t number(int column) const;
    std::optional<std::int64_t> optionalNumber(int column) const;

private:
    sqlite3* mDatabase;
    sqlite3_stmt* mStatement = nullptr;
};

class SqliteDatabase {
public:
    // Opens file for reading and writing, making it when missing.
    explicit SqliteDatabase(const std::filesystem::path& file);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs sql, which may hold several statements and return no rows that matter.
    void execute(std::string_view sql);
    std::int64_t number(std::string_view sql); // the first column of the first row
    int changes() const; // rows the last statement inserted, changed or removed
    sqlite3* handle() const { return mDatabase; }

private:
    sqlite3* mDatabase = nullptr;
};

// Runs a write as one transaction that takes the write lock at once, so two writers wait for
// each other (busy timeout) instead of failing at their first write. Rolled back unless committed.
class SqliteWriteTransaction {
public:
    explicit SqliteWriteTransaction(SqliteDatabase& database);
    ~SqliteWriteTransaction();
    SqliteWriteTransaction(const SqliteWriteTransaction&) = delete;
    SqliteWriteTransaction& operator=(const SqliteWriteTransaction&) = delete;
    void commit();

private:
    SqliteDatabase& mDatabase;
    bool mOpen = true;
};
