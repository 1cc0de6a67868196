#include "history/HistorySchema.h"

#include "history/Sqlite.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Migration n (counting from 1) takes a file from version n - 1 to n. Only ever append: a
// file of any earlier version must keep its way to the newest.
constexpr auto kMigrations = std::to_array<std::string_view>({
    // 1: the codes handed out, each once, and each time one went out. Times are local with
    // their offset, as the user read them, and in UTC to order them; the local day groups them,
    // and its index holds all a day's reading needs of a hand-out.
    R"(
    CREATE TABLE codes(
        id INTEGER PRIMARY KEY,
        code TEXT NOT NULL UNIQUE,
        pix_key TEXT NOT NULL,
        key_kind TEXT NOT NULL,
        amount_cents INTEGER,
        name TEXT NOT NULL,
        city TEXT NOT NULL,
        description TEXT NOT NULL,
        txid TEXT NOT NULL);
    CREATE INDEX codes_by_txid ON codes(txid);
    CREATE TABLE hand_outs(
        id INTEGER PRIMARY KEY,
        code_id INTEGER NOT NULL REFERENCES codes(id),
        utc_ms INTEGER NOT NULL,
        local_time TEXT NOT NULL,
        local_day TEXT NOT NULL,
        command TEXT NOT NULL);
    CREATE INDEX hand_outs_by_day ON hand_outs(local_day, utc_ms, id, code_id, local_time, command);
    CREATE INDEX hand_outs_by_code ON hand_outs(code_id);
    )",
    // 2: the received Pix, each once, with the code each was matched to (NULL: not identified);
    // which codes went out while a payment account was set up; and until when each account's
    // received Pix were read. A payment without txid is matched by its amount among the codes
    // handed out in the hours before: each hand-out keeps its code's amount, and their index by
    // amount and time finds them at once.
    R"(
    ALTER TABLE codes ADD COLUMN awaiting INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE hand_outs ADD COLUMN amount_cents INTEGER;
    UPDATE hand_outs SET amount_cents = (SELECT amount_cents FROM codes WHERE codes.id = hand_outs.code_id);
    CREATE INDEX hand_outs_by_amount ON hand_outs(amount_cents, utc_ms, code_id);
    CREATE TABLE payments(
        id INTEGER PRIMARY KEY,
        end_to_end_id TEXT NOT NULL UNIQUE,
        amount_cents INTEGER NOT NULL,
        txid TEXT NOT NULL,
        time TEXT NOT NULL,
        utc_ms INTEGER NOT NULL,
        payer_message TEXT NOT NULL,
        code_id INTEGER REFERENCES codes(id));
    CREATE INDEX payments_by_code ON payments(code_id, utc_ms);
    CREATE TABLE payment_readings(
        account TEXT PRIMARY KEY,
        until_utc_ms INTEGER NOT NULL);
    )",
});

} // namespace

void migrateHistory(SqliteDatabase& database)
{
    const auto newest = static_cast<std::int64_t>(kMigrations.size());
    for (;;) {
        SqliteWriteTransaction transaction(database);
        // Read inside the write lock: another process may have migrated meanwhile.
        const std::int64_t version = database.number("PRAGMA user_version");
        if (version > newest)
            throw std::runtime_error("O histórico foi gravado por uma versão mais nova do Dovrel: atualize o Dovrel "
                                     "para usá-lo.");
        if (version == newest)
            return;
        database.execute(kMigrations[static_cast<std::size_t>(version)]);
        database.execute("PRAGMA user_version = " + std::to_string(version + 1));
        transaction.commit();
    }
}
