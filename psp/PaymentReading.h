#pragma once
// The received Pix of an account brought into the history, and the wait for one code's payment.

#include "history/History.h"
#include "psp/PspClient.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Each reading starts this long before the last one ended: a payment the PSP stamped by a
// clock a few minutes off, or listed late, is still read; the history keeps it once.
inline constexpr std::chrono::minutes kReadingOverlap{15};
// A first reading, with nothing asked, goes this far back.
inline constexpr std::chrono::hours kFirstReading{24};

// Reads the account's received Pix from sinceUtcMs (none: from where the last reading ended,
// less kReadingOverlap) to nowUtcMs into history, and remembers until when it read. Answers
// the payments newly kept, each with the code it paid. Throws PspError, or std::runtime_error
// from the history; nothing is remembered then.
std::vector<MatchedPayment> readPayments(PspClient& client, History& history, std::optional<std::int64_t> sinceUtcMs,
                                         std::int64_t nowUtcMs);

// How often a wait asks the PSP: often at first, less after ten minutes, and never faster than
// a busy PSP asked.
struct WaitPace {
    std::chrono::seconds first{5};
    std::chrono::seconds later{20};
    std::chrono::minutes slowAfter{10};
    std::chrono::seconds longest{120};
};

// What a wait is told as it goes: a PSP busy or out of reach, to be asked again (the failure
// says when); and, after such a failure, that the PSP answered again.
struct WaitEvents {
    std::function<void(const class PspError&)> retrying;
    std::function<void()> answered;
};

// Asks the PSP until a payment of code is in the history, the time runs out or stop is set:
// the payment, or none. A PSP busy or out of reach is asked again later; any other failure
// throws PspError.
std::optional<Payment> waitForPayment(PspClient& client, History& history, std::string_view code,
                                      std::int64_t handedOutUtcMs, std::chrono::steady_clock::time_point deadline,
                                      const std::atomic<bool>* stop = nullptr, const WaitPace& pace = {},
                                      const WaitEvents& events = {});

// What became of a charge the bank made (a dynamic code).
enum class ChargeEnd { Paid, Expired, Removed, TimeUp };
struct ChargeOutcome {
    ChargeEnd end = ChargeEnd::TimeUp;
    std::optional<Payment> payment; // for Paid
};

// Follows the charge txid, recorded in history with the code its PSP gave, until it is paid
// (CONCLUIDA: its payments go into the history), expires by its calendar, is removed, or the
// time runs out or stop is set (TimeUp). Failures as waitForPayment.
ChargeOutcome waitForCharge(PspClient& client, History& history, std::string_view txid,
                            std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* stop = nullptr,
                            const WaitPace& pace = {}, const WaitEvents& events = {});

std::int64_t utcMillisecondsNow();
