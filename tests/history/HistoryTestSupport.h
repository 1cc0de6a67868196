#pragma once
// What the history's tests share: a fresh folder per test, codes made as the window makes them,
// and a plain look into the file with SQLite itself.
#include "tests/history/HistoryTestCode.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class HistoryFolder {
public:
    HistoryFolder()
        : path_(std::filesystem::temp_directory_path()
                / ("dovrel-history-" + std::to_string(std::random_device{}()) + '-'
                   + testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::create_directories(path_);
    }
    HistoryFolder(const HistoryFolder&) = delete;
    HistoryFolder& operator=(const HistoryFolder&) = delete;
    ~HistoryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file() const { return path_ / "Historico.db"; }

private:
    std::filesystem::path path_;
};

// The first column of the first row of sql, run on file by SQLite itself; "" for no row.
inline std::string sqliteAnswer(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* database = nullptr;
    std::string answer;
    if (sqlite3_open_v2(file.string().c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            answer = std::string("error: ") + sqlite3_errmsg(database);
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return answer;
}

inline std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// Runs the process in the time zone tz, written as both C runtimes read it ("BRT3": three
// hours behind UTC, no summer time).
inline void useTimeZone(const char* tz)
{
#ifdef _WIN32
    _putenv_s("TZ", tz);
    _tzset();
#else
    setenv("TZ", tz, 1);
    tzset();
#endif
}
