#pragma once
// The history of every code handed out: one SQLite file beside Config.cfg, written by the window
// and dovrel-cli alike, at once if need be.

#include "pix/Amount.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SqliteDatabase;
class SqliteStatement;

inline constexpr const char* kHistoryFileName = "Historico.db";

// file as the history's messages name it: UTF-8 on every system.
std::string shownPath(const std::filesystem::path& file);

// What a code became; each a word the user reads.
inline constexpr const char* kSituationHandedOut = "entregue";
inline constexpr const char* kSituationAwaiting = "aguardando"; // handed out with a payment account set up
inline constexpr const char* kSituationPaid = "pago";           // the PSP listed a payment for it

// One time a code went out: when, local time with its offset ("2026-12-18T14:32:00-03:00"),
// and by which command (">>", "TXT", "dovrel-cli pix", ...).
struct HandOut {
    std::string at;
    std::string command;
};

// A received Pix as the PSP listed it.
struct Payment {
    std::string endToEndId; // the payment's own identifier, unique across Pix
    Amount amount;
    std::string txid;       // the code's identifier the payment carries; "" when none
    std::string time;       // "horario", as the PSP wrote it
    std::int64_t utcMilliseconds = 0; // the same moment
    std::string payerMessage;         // "infoPagador"; "" when none
};

// A code as the history keeps it: what it says, read back from the code itself, and the
// times it went out.
struct HistoryCode {
    std::string code;
    std::string key;
    std::string keyKind; // the key kind's word ("cpf", "email", ...); "" when the key has none
    std::optional<Amount> amount; // none: the payer types it
    std::string name;
    std::string city;
    std::string description;
    std::string txid;
    std::string situation = kSituationHandedOut;
    std::vector<HandOut> handOuts; // oldest first
    std::vector<Payment> payments; // oldest first
};

// A payment the history took, with the code it was matched to; none: not identified.
struct MatchedPayment {
    Payment payment;
    std::optional<std::string> code;
};

// The totals of a list of codes, as a day's closing shows them.
struct HistoryTotals {
    int codes = 0;
    int paid = 0;
    Amount received;
};
HistoryTotals historyTotals(const std::vector<HistoryCode>& codes);
// The sum of code's payments.
Amount receivedBy(const HistoryCode& code);

class History {
public:
    using Clock = std::chrono::system_clock;

    // Opens the history in file, making it when missing. A file SQLite cannot read as a history
    // (no database, truncated, damaged) or a folder of that name is set aside beside it under a
    // dated name and a new history begins; setAside() names where it went. Throws
    // std::runtime_error, with the reason in Portuguese, when no history can be opened or made.
    explicit History(std::filesystem::path file);
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    const std::filesystem::path& file() const { return mFile; }
    // Where a damaged history was set aside since this one opened; none when nothing was.
    const std::optional<std::filesystem::path>& setAside() const { return mSetAside; }

    // Records that code went out by command at the moment given; awaitingPayment: a payment
    // account is set up, whose received Pix will tell when it is paid. Throws as the constructor.
    // chargeTxid: for a dynamic code, the identifier of the bank's charge it stands for.
    void record(std::string_view code, std::string_view command, Clock::time_point at = Clock::now(),
                bool awaitingPayment = false, std::string_view chargeTxid = {});

    // Keeps each payment not kept before (by its endToEndId) and matches it to a code: by its
    // txid when it carries one, otherwise by its amount when exactly one unpaid code of that
    // amount went out in the hours before; never a guess. Answers the payments newly kept, in
    // the order of their time. Throws as the constructor.
    std::vector<MatchedPayment> recordPayments(std::vector<Payment> payments);

    // The payments matched to code, oldest first.
    std::vector<Payment> paymentsOf(std::string_view code);

    // Until when the received Pix of account were read completely (UTC milliseconds); none
    // before the first reading. Kept apart for each account (base URL and client).
    std::optional<std::int64_t> readUntil(std::string_view account);
    void setReadUntil(std::string_view account, std::int64_t utcMilliseconds);

    // The codes that went out on the local days firstDay to lastDay ("YYYY-MM-DD"; empty: no
    // bound), in the order of their first hand-out then, each with its hand-outs of those days.
    std::vector<HistoryCode> codes(std::string_view firstDay = {}, std::string_view lastDay = {});

    // Whether a code with this transaction identifier was ever handed out.
    bool knowsTxid(std::string_view txid);

private:
    struct Statements;
    void open();
    Statements& opened();
    void setAsideAndReopen();
    // Runs work; a history found damaged meanwhile is set aside and work runs once more on a
    // new one. SQLite's failures come out in Portuguese.
    void guard(const std::function<void()>& work);
    // The same for work with an answer (HistoryStatements.h).
    template <typename Work>
    auto guarded(Work&& work) -> decltype(work());

    std::filesystem::path mFile;
    std::optional<std::filesystem::path> mSetAside;
    std::unique_ptr<SqliteDatabase> mDatabase;
    std::unique_ptr<Statements> mStatements;
};
