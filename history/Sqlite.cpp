/*
 * Makes SQLite's calls and turns their failing result codes into SqliteError. A statement goes
 * through bind(), step() while rows last, the column readers, then reset(); run() and
 * firstNumbers() do the stepping and the reset themselves. Writes sit between a
 * SqliteWriteTransaction's construction and its commit(). Error details are read from the
 * connection, so they are taken before another call can replace them.
 */
#include "history/Sqlite.h"

#include <sqlite3.h>

namespace {

[[noreturn]] void fail(sqlite3* database, int code)
{
    if (!database)
        throw SqliteError(code, sqlite3_errstr(code));
    throw SqliteError(sqlite3_extended_errcode(database), sqlite3_errmsg(database), sqlite3_system_errno(database));
}

// Not for sqlite3_step(), whose good answers are SQLITE_ROW and SQLITE_DONE.
void check(sqlite3* database, int code)
{
    if (code != SQLITE_OK)
        fail(database, code);
}

} // namespace

SqliteError::SqliteError(int code, const std::string& message, int systemError)
    : std::runtime_error(message), mCode(code), mSystemError(systemError)
{
}

bool SqliteError::damaged() const
{
    // The low byte is the primary code: 779 (SQLITE_CORRUPT_INDEX) gives 11, SQLITE_CORRUPT.
    const int primary = mCode & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql) : mDatabase(database)
{
    check(mDatabase, sqlite3_prepare_v3(mDatabase, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                        &mStatement, nullptr));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(mStatement);
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text)
{
    // An empty view may point nowhere, which SQLite would bind as NULL.
    check(mDatabase, sqlite3_bind_text64(mStatement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t number)
{
    check(mDatabase, sqlite3_bind_int64(mStatement, index, number));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::optional<std::int64_t> number)
{
    check(mDatabase, number ? sqlite3_bind_int64(mStatement, index, *number) : sqlite3_bind_null(mStatement, index));
    return *this;
}

bool SqliteStatement::step()
{
    const int code = sqlite3_step(mStatement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // Copied before the reset, which may change what the connection reports.
    const SqliteError error(sqlite3_extended_errcode(mDatabase), sqlite3_errmsg(mDatabase), sqlite3_system_errno(mDatabase));
    sqlite3_reset(mStatement);
    throw error;
}

void SqliteStatement::run()
{
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset()
{
    // The result is ignored: it repeats the failure step() has already thrown. Bindings outlive a
    // reset, hence the second call.
    sqlite3_reset(mStatement);
    sqlite3_clear_bindings(mStatement);
}

std::string SqliteStatement::text(int column) const
{
    // The text is fetched first, as that may convert the value and so change its byte count. NULL
    // reads as empty.
    const auto* bytes = sqlite3_column_text(mStatement, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), sqlite3_column_bytes(mStatement, column))
                 : std::string();
}

std::int64_t SqliteStatement::number(int column) const
{
    return sqlite3_column_int64(mStatement, column);
}

std::optional<std::int64_t> SqliteStatement::optionalNumber(int column) const
{
    if (sqlite3_column_type(mStatement, column) == SQLITE_NULL)
        return std::nullopt;
    return number(column);
}

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file)
{
    const int code = sqlite3_open_v2(reinterpret_cast<const char*>(file.u8string().c_str()), &mDatabase,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open may still leave a handle, which must be closed here since the destructor will
    // not run; the message is copied first because closing frees it.
    if (code != SQLITE_OK) {
        const int extended = mDatabase ? sqlite3_extended_errcode(mDatabase) : code;
        const std::string message = mDatabase ? sqlite3_errmsg(mDatabase) : sqlite3_errstr(code);
        sqlite3_close(mDatabase);
        throw SqliteError(extended, message);
    }
    sqlite3_extended_result_codes(mDatabase, 1);
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close_v2(mDatabase);
}

void SqliteDatabase::execute(std::string_view sql)
{
    // sqlite3_exec() wants a terminating zero, which a view need not have.
    check(mDatabase, sqlite3_exec(mDatabase, std::string(sql).c_str(), nullptr, nullptr, nullptr));
}

// Stops at count without stepping further: asked for 2, it lets theOnly() tell one match from
// several, however many rows remain.
std::vector<std::int64_t> SqliteStatement::firstNumbers(std::size_t count)
{
    std::vector<std::int64_t> numbers;
    try {
        while (numbers.size() < count && step())
            numbers.push_back(number(0));
    } catch (...) {
        reset();
        throw;
    }
    reset();
    return numbers;
}

int SqliteDatabase::changes() const
{
    return sqlite3_changes(mDatabase);
}

std::int64_t SqliteDatabase::number(std::string_view sql)
{
    SqliteStatement statement(mDatabase, sql);
    return statement.step() ? statement.number(0) : 0;
}

SqliteWriteTransaction::SqliteWriteTransaction(SqliteDatabase& database) : mDatabase(database)
{
    mDatabase.execute("BEGIN IMMEDIATE");
}

SqliteWriteTransaction::~SqliteWriteTransaction()
{
    // Not execute(), which could throw out of the destructor.
    if (mOpen)
        sqlite3_exec(mDatabase.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteWriteTransaction::commit()
{
    mDatabase.execute("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    mOpen = false;
}
