#pragma once

class SqliteDatabase;

// Brings the history's tables up to the newest version this program knows, one migration at a
// time, each in its own transaction; PRAGMA user_version says which the file is at. Throws
// std::runtime_error for a file made by a newer program, which is left as it is.
void migrateHistory(SqliteDatabase& database);
