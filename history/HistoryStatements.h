/*
 * Holds the statements that History's methods share from call to call, and the wrapper those
 * methods run their work in. Inside guarded() a method binds a statement, reads its rows and
 * resets it, since the next call finds the statement as this one left it.
 */
#pragma once
// The history's statements, prepared once per opened file.

#include "history/History.h"
#include "history/Sqlite.h"

#include <optional>
#include <type_traits>
#include <vector>

struct History::Statements {
    explicit Statements(sqlite3* database);

    SqliteStatement insertCode;
    SqliteStatement codeId;
    SqliteStatement codeText;
    SqliteStatement insertHandOut;
    SqliteStatement txid;
    SqliteStatement handOutsOfDays;

    SqliteStatement codesOfTxid;
    SqliteStatement unpaidCodesOfTxidAndAmount;
    SqliteStatement unpaidCodesOfAmountHandedOutBetween;
    SqliteStatement insertPayment;
    SqliteStatement paymentsOfCode;
    SqliteStatement readUntil;
    SqliteStatement setReadUntil;

    std::vector<Payment> paymentsOfCodeId(std::int64_t id);
    // The code payment pays, by the rules of History::recordPayments; none when not identified.
    std::optional<std::int64_t> matchFor(const Payment& payment);
};

template <typename Work>
auto History::guarded(Work&& work) -> decltype(work())
{
    using Answer = decltype(work());
    if constexpr (std::is_void_v<Answer>) {
        guard(work);
    } else {
        // The callable given to guard() returns nothing, so work's answer waits in an optional,
        // which spares Answer a default constructor.
        std::optional<Answer> answer;
        guard([&] { answer.emplace(work()); });
        return std::move(*answer);
    }
}
