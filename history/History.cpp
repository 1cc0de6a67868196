/*
 * Keeps codes, their hand-outs and their payments in one SQLite file. Database work runs as a
 * function inside guard, which words failures for the user and, when the file proves damaged,
 * moves it aside and runs the same function again on a new one. For that reason the work fetches
 * its prepared statements through opened() each time and keeps no reference to them afterwards.
 * record writes a code and its hand-out in one transaction; codes groups hand-out rows back into
 * codes and then adds their payments.
 */
#include "history/History.h"

#include "history/HistorySchema.h"
#include "history/HistoryStatements.h"
#include "history/LocalStamp.h"
#include "history/Sqlite.h"

#include "brcode/BrCode.h"
#include "entry/KeyKinds.h"
#include "pix/RegionalSettings.h"

#include <sqlite3.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

// A moment the history waits for another process's write before it gives up: far longer than
// any write takes, short enough that a hung writer does not hang a sale for long.
constexpr int kBusyTimeoutMs = 10'000;

// What went wrong, as the user can act on it.
std::string reasonOf(const SqliteError& error)
{
    // A file past its size limit or quota fails a write as a full disk does.
    const int system = error.systemError();
    // Asked before the SQLite code, because SQLite may report such a write as a general I/O error,
    // which would hide the reason the user can act on.
    if (system == ENOSPC || system == EFBIG)
        return "o disco está cheio";
    // Extended result codes carry the primary code in their low byte: SQLITE_IOERR_WRITE is 778
    // (0x30A), and 778 & 0xFF gives 10, SQLITE_IOERR.
    switch (error.code() & 0xFF) {
    case SQLITE_FULL:
        return "o disco está cheio";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "sem permissão para gravar na pasta";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "o arquivo ficou ocupado por outro programa tempo demais";
    case SQLITE_IOERR:
        return "erro de leitura ou gravação no disco";
    default:
        return error.what();
    }
}

std::runtime_error unusable(const fs::path& file, const std::string& reason)
{
    return std::runtime_error("Não foi possível usar o histórico " + shownPath(file) + ": " + reason + '.');
}

// The first free name beside file for setting it aside now:
// "Historico.db.corrompido-2026-12-18-143200", then "...-143200-2" and on.
fs::path asideName(const fs::path& file)
{
    const std::string base = shownPath(file) + ".corrompido-" + localStampNow().fileTime;
    fs::path candidate = fs::u8path(base);
    std::error_code error;
    // symlink_status does not follow links, so a dangling link also counts as a name already
    // taken. The number starts at 2 because the name without one is the first.
    for (int number = 2; fs::exists(fs::symlink_status(candidate, error)); ++number)
        candidate = fs::u8path(base + '-' + std::to_string(number));
    return candidate;
}

// The code writes its amount with a dot whatever the user's own settings are, so the separator is
// fixed here: "10.50" gives 1050 centavos. A code without an amount gives none, not zero.
std::optional<Amount> amountOfCode(const BrCode& code)
{
    if (!code.amount)
        return std::nullopt;
    return parseAmount(*code.amount, RegionalSettings{"."});
}

} // namespace

// The tables must exist before these are prepared. A code handed out again keeps its row and id,
// so earlier hand-outs and payments still point at it, and MAX keeps awaiting at 1 once it was
// set. A payment with a known end_to_end_id is skipped. DISTINCT makes a code that went out twice
// in the period one candidate, not two; both ends of the period are included.
History::Statements::Statements(sqlite3* database)
    : insertCode(database, "INSERT INTO codes(code, pix_key, key_kind, amount_cents, name, city, description, txid, "
                           "awaiting) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
                           "ON CONFLICT(code) DO UPDATE SET awaiting = MAX(awaiting, excluded.awaiting)"),
      codeId(database, "SELECT id FROM codes WHERE code = ?1"),
      codeText(database, "SELECT code FROM codes WHERE id = ?1"),
      insertHandOut(database, "INSERT INTO hand_outs(code_id, utc_ms, local_time, local_day, command, amount_cents) "
                              "VALUES(?1, ?2, ?3, ?4, ?5, ?6)"),
      txid(database, "SELECT 1 FROM codes WHERE txid = ?1 LIMIT 1"),
      handOutsOfDays(database,
                     "SELECT c.id, c.code, c.pix_key, c.key_kind, c.amount_cents, c.name, c.city, c.description, "
                     "c.txid, h.local_time, h.command, c.awaiting FROM hand_outs h JOIN codes c ON c.id = h.code_id "
                     "WHERE h.local_day BETWEEN ?1 AND ?2 ORDER BY h.local_day, h.utc_ms, h.id"),
      codesOfTxid(database, "SELECT id FROM codes WHERE txid = ?1"),
      unpaidCodesOfTxidAndAmount(database, "SELECT c.id FROM codes c WHERE c.txid = ?1 AND c.amount_cents = ?2 "
                                           "AND NOT EXISTS(SELECT 1 FROM payments p WHERE p.code_id = c.id)"),
      unpaidCodesOfAmountHandedOutBetween(
          database, "SELECT DISTINCT h.code_id FROM hand_outs h WHERE h.amount_cents = ?1 "
                    "AND h.utc_ms BETWEEN ?2 AND ?3 "
                    "AND NOT EXISTS(SELECT 1 FROM payments p WHERE p.code_id = h.code_id)"),
      insertPayment(database, "INSERT INTO payments(end_to_end_id, amount_cents, txid, time, utc_ms, payer_message, "
                              "code_id) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(end_to_end_id) DO NOTHING"),
      paymentsOfCode(database, "SELECT end_to_end_id, amount_cents, txid, time, utc_ms, payer_message FROM payments "
                               "WHERE code_id = ?1 ORDER BY utc_ms, id"),
      readUntil(database, "SELECT until_utc_ms FROM payment_readings WHERE account = ?1"),
      setReadUntil(database, "INSERT INTO payment_readings(account, until_utc_ms) VALUES(?1, ?2) "
                             "ON CONFLICT(account) DO UPDATE SET until_utc_ms = excluded.until_utc_ms")
{
}

std::string shownPath(const fs::path& file)
{
    const std::u8string text = file.u8string();
    return {text.begin(), text.end()};
}

// A code counts as paid once however many payments it has, while received adds them all: three
// codes, one paid with 1000 and 1000 centavos and one with 500, give codes 3, paid 2, received
// 2500.
HistoryTotals historyTotals(const std::vector<HistoryCode>& codes)
{
    HistoryTotals totals{static_cast<int>(codes.size()), 0, Amount{}};
    for (const HistoryCode& code : codes) {
        if (!code.payments.empty())
            ++totals.paid;
        totals.received.centavos += receivedBy(code).centavos;
    }
    return totals;
}

Amount receivedBy(const HistoryCode& code)
{
    Amount sum;
    for (const Payment& payment : code.payments)
        sum.centavos += payment.amount.centavos;
    return sum;
}

History::History(fs::path file) : mFile(std::move(file))
{
    guarded([this] { open(); });
}

History::~History() = default;

void History::open()
{
    std::error_code error;
    // Reported as "not a database" so that guard sets the folder aside like a damaged file;
    // SQLite's own answer would be that it cannot open it, which reads as a missing permission.
    if (fs::is_directory(mFile, error))
        throw SqliteError(SQLITE_NOTADB, "a folder stands where the history should be");
    mDatabase = std::make_unique<SqliteDatabase>(mFile);
    // Set before the first statement, since changing the journal mode and migrating can already
    // meet another process's lock.
    sqlite3_busy_timeout(mDatabase->handle(), kBusyTimeoutMs);
    // WAL: readers never wait for the writer, and a killed writer loses only its own
    // transaction. NORMAL: a commit waits for no disk flush (a flush cost 4 ms a hand-out on
    // a virtual disk), so a power cut may lose the last moments' hand-outs, never the file.
    mDatabase->execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
    // A year's reading walks the hand-outs, their index and the codes at once: with pages read
    // through a 2 MB cache, every step costs a system call, with the file mapped none does.
    mDatabase->execute("PRAGMA mmap_size = 268435456");
    migrateHistory(*mDatabase);
    // Prepared last: SQLite checks table and column names while preparing, so the migration must
    // have brought the schema up to date.
    mStatements = std::make_unique<Statements>(mDatabase->handle());
}

History::Statements& History::opened()
{
    // A reopening that failed leaves none; the next call tries again.
    if (!mStatements)
        open();
    return *mStatements;
}

void History::setAsideAndReopen()
{
    // Statements go before the connection they belong to, and both before the rename, because
    // Windows does not let a file SQLite holds open be renamed.
    mStatements.reset();
    mDatabase.reset();
    const fs::path aside = asideName(mFile);
    std::error_code error;
    fs::rename(mFile, aside, error);
    if (error)
        throw unusable(mFile, "o arquivo está danificado e não pôde ser renomeado (" + error.message() + ")");
    // The journal belongs with the file it was written for; the shared-memory index is rebuilt.
    fs::path journal = mFile;
    journal += "-wal";
    // Renamed to the aside name plus "-wal", where SQLite looks for it if the old file is ever
    // opened. Left in place, it would lie beside the new history under the new history's journal
    // name.
    if (fs::exists(journal, error)) {
        fs::path asideJournal = aside;
        asideJournal += "-wal";
        fs::rename(journal, asideJournal, error);
    }
    fs::path index = mFile;
    index += "-shm";
    fs::remove(index, error);
    // Set before open(), so that the place of the old file is known even if the new one cannot be
    // made, and guard does not set a second file aside.
    mSetAside = aside;
    open();
}

void History::guard(const std::function<void()>& work)
{
    try {
        try {
            work();
        } catch (const SqliteError& error) {
            // A busy or full disk says nothing against the file, so only damage leads to the
            // rename. Damage found after one file was set aside is passed on, which keeps a
            // failing disk from producing a row of renamed files.
            if (!error.damaged() || mSetAside)
                throw;
            // The stack of the failed run is already unwound here, so its transaction and
            // statement references are gone before the database closes. The second run starts from
            // the beginning; work must not rely on anything its first run stored.
            setAsideAndReopen();
            work();
        }
    } catch (const SqliteError& error) {
        // The error thrown by a failed rename is already worded for the user and passes both
        // handlers unchanged.
        throw unusable(mFile, reasonOf(error));
    } catch (const fs::filesystem_error& error) {
        throw unusable(mFile, error.code().message());
    }
}

void History::record(std::string_view code, std::string_view command, Clock::time_point at, bool awaitingPayment,
                     std::string_view chargeTxid)
{
    const BrCode read = readBrCode(code);
    // Taken outside the guarded work, so a second run on a new history records the same moment.
    const LocalStamp stamp = localStampAt(at);
    guarded([&] {
        Statements& statements = opened();
        SqliteWriteTransaction transaction(*mDatabase);
        std::optional<std::int64_t> cents;
        if (const auto amount = amountOfCode(read))
            cents = amount->centavos;
        // The charge's identifier, when given, takes the place of the code's own label, so that
        // knowsTxid and payment matching find a dynamic code by it.
        statements.insertCode.bind(1, code)
            .bind(2, read.key)
            .bind(3, keyKindWord(read.keyKind))
            .bind(4, cents)
            .bind(5, read.name)
            .bind(6, read.city)
            .bind(7, read.description)
            .bind(8, chargeTxid.empty() ? std::string_view(read.referenceLabel) : chargeTxid)
            .bind(9, std::int64_t{awaitingPayment})
            .run();
        // The id is looked up by the code's text because the insert may have updated an existing
        // row, in which case SQLite's last inserted row id would not name it.
        statements.codeId.bind(1, code);
        if (!statements.codeId.step())
            throw SqliteError(SQLITE_CORRUPT, "the code just kept is not there");
        const std::int64_t id = statements.codeId.number(0);
        statements.codeId.reset();
        // The amount is stored with the hand-out too, which lets the search for unpaid codes
        // filter by amount and time on this table alone.
        statements.insertHandOut.bind(1, id)
            .bind(2, stamp.utcMilliseconds)
            .bind(3, stamp.rfc3339)
            .bind(4, stamp.day)
            .bind(5, command)
            .bind(6, cents)
            .run();
        // Code and hand-out become visible together; an exception before this point skips the
        // commit.
        transaction.commit();
    });
}

std::vector<HistoryCode> History::codes(std::string_view firstDay, std::string_view lastDay)
{
    return guarded([&] {
        SqliteStatement& query = opened().handOutsOfDays;
        // Days compare as text, which for "YYYY-MM-DD" is also their order in time. An empty
        // lastDay would sort below every day, so the last four-digit date replaces it.
        query.bind(1, firstDay).bind(2, lastDay.empty() ? std::string_view("9999-12-31") : lastDay);
        std::vector<HistoryCode> codes;
        std::vector<std::int64_t> ids;
        std::unordered_map<std::int64_t, std::size_t> placeOf;
        try {
            while (query.step()) {
                // Rows come one per hand-out, and placeOf finds the code's entry again: ids 7, 9,
                // 7 give two codes, 7 at place 0 with two hand-outs and 9 at place 1. The order is
                // thus that of the first hand-out in the period.
                const auto [place, added] = placeOf.try_emplace(query.number(0), codes.size());
                if (added) {
                    HistoryCode& kept = codes.emplace_back();
                    kept.code = query.text(1);
                    kept.key = query.text(2);
                    kept.keyKind = query.text(3);
                    if (const auto cents = query.optionalNumber(4))
                        kept.amount = Amount{*cents};
                    kept.name = query.text(5);
                    kept.city = query.text(6);
                    kept.description = query.text(7);
                    kept.txid = query.text(8);
                    if (query.number(11) != 0)
                        kept.situation = kSituationAwaiting;
                    ids.push_back(query.number(0));
                }
                codes[place->second].handOuts.push_back({query.text(9), query.text(10)});
            }
        } catch (...) {
            // The statement is shared by later calls, and SQLite refuses new bindings on one
            // stopped in the middle of its rows.
            query.reset();
            throw;
        }
        query.reset();
        for (std::size_t place = 0; place < codes.size(); ++place) {
            // ids runs parallel to codes, as HistoryCode does not carry the row id. A single
            // payment of whatever amount turns the situation to paid, over awaiting.
            codes[place].payments = opened().paymentsOfCodeId(ids[place]);
            if (!codes[place].payments.empty())
                codes[place].situation = kSituationPaid;
        }
        return codes;
    });
}

bool History::knowsTxid(std::string_view txid)
{
    return guarded([&] {
        SqliteStatement& query = opened().txid;
        query.bind(1, txid);
        // Any row is answer enough, so one step suffices; the reset then ends the read, which
        // would otherwise stay open in this connection.
        const bool known = query.step();
        query.reset();
        return known;
    });
}
