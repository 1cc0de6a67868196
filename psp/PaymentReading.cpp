#include "psp/PaymentReading.h"

#include "psp/PspError.h"

#include <algorithm>
#include <thread>

namespace {

using std::chrono::milliseconds;

// The longest window one request asks for: PSPs limit how far apart inicio and fim may be.
constexpr std::int64_t kLongestWindow = std::chrono::duration_cast<milliseconds>(std::chrono::hours(24)).count();

// Sleeps until moment, or less when stop is set.
void sleepUntil(std::chrono::steady_clock::time_point moment, const std::atomic<bool>* stop)
{
    while (std::chrono::steady_clock::now() < moment && !(stop && stop->load()))
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            moment - std::chrono::steady_clock::now(), milliseconds(100)));
}

} // namespace

std::int64_t utcMillisecondsNow()
{
    return std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::vector<MatchedPayment> readPayments(PspClient& client, History& history, std::optional<std::int64_t> sinceUtcMs,
                                         std::int64_t nowUtcMs)
{
    const std::string account = accountName(client.account());
    const std::optional<std::int64_t> readUntil = history.readUntil(account);
    std::int64_t from = nowUtcMs - std::chrono::duration_cast<milliseconds>(kFirstReading).count();
    if (sinceUtcMs)
        from = *sinceUtcMs;
    else if (readUntil)
        from = *readUntil - std::chrono::duration_cast<milliseconds>(kReadingOverlap).count();
    std::vector<Payment> payments;
    for (std::int64_t start = from; start < nowUtcMs; start += kLongestWindow) {
        std::vector<Payment> window = client.receivedPix(start, std::min(start + kLongestWindow, nowUtcMs));
        payments.insert(payments.end(), std::make_move_iterator(window.begin()), std::make_move_iterator(window.end()));
    }
    std::vector<MatchedPayment> kept = history.recordPayments(std::move(payments));
    // Read without a gap since the last reading ended: the next may start from here.
    if (!readUntil || (from <= *readUntil && nowUtcMs > *readUntil))
        history.setReadUntil(account, nowUtcMs);
    return kept;
}

namespace {

// Asks check every pause of pace until it answers, the deadline passes or stop is set; a PSP
// busy or out of reach is asked again later, more slowly.
template <typename Answer>
std::optional<Answer> keepAsking(const std::function<std::optional<Answer>()>& check,
                                 std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* stop,
                                 const WaitPace& pace, const WaitEvents& events)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    bool failing = false;
    for (;;) {
        std::chrono::seconds pause = Clock::now() - started < pace.slowAfter ? pace.first : pace.later;
        try {
            std::optional<Answer> answer = check();
            if (failing && events.answered)
                events.answered();
            failing = false;
            if (answer)
                return answer;
        } catch (const PspError& error) {
            if (error.failure() != PspFailure::Busy && error.failure() != PspFailure::Unreachable)
                throw;
            failing = true;
            pause = std::min(pace.longest, std::max(pause * 2, error.retryAfter().value_or(pause)));
            if (events.retrying)
                events.retrying(error);
        }
        if (Clock::now() >= deadline || (stop && stop->load()))
            return std::nullopt;
        // The last question goes out as the time runs out.
        sleepUntil(std::min(Clock::now() + pause, deadline), stop);
    }
}

} // namespace

std::optional<Payment> waitForPayment(PspClient& client, History& history, std::string_view code,
                                      std::int64_t handedOutUtcMs, std::chrono::steady_clock::time_point deadline,
                                      const std::atomic<bool>* stop, const WaitPace& pace, const WaitEvents& events)
{
    constexpr std::int64_t kOverlap = std::chrono::duration_cast<milliseconds>(kReadingOverlap).count();
    // Each question reads from where the last one that was answered ended, less the overlap:
    // not the whole wait again.
    std::int64_t from = handedOutUtcMs - kOverlap;
    return keepAsking<Payment>(
        [&]() -> std::optional<Payment> {
            const std::int64_t now = utcMillisecondsNow();
            readPayments(client, history, from, now);
            from = std::max(from, now - kOverlap);
            const std::vector<Payment> payments = history.paymentsOf(code);
            return payments.empty() ? std::nullopt : std::optional(payments.front());
        },
        deadline, stop, pace, events);
}

ChargeOutcome waitForCharge(PspClient& client, History& history, std::string_view txid,
                            std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* stop,
                            const WaitPace& pace, const WaitEvents& events)
{
    const std::optional<ChargeOutcome> outcome = keepAsking<ChargeOutcome>(
        [&]() -> std::optional<ChargeOutcome> {
            const Charge charge = client.charge(txid);
            switch (charge.status) {
            case ChargeStatus::Concluded: {
                history.recordPayments(charge.payments);
                std::optional<Payment> first;
                if (!charge.payments.empty())
                    first = charge.payments.front();
                return ChargeOutcome{ChargeEnd::Paid, first};
            }
            case ChargeStatus::RemovedByUser:
            case ChargeStatus::RemovedByPsp:
                return ChargeOutcome{ChargeEnd::Removed, std::nullopt};
            case ChargeStatus::Active:
                break;
            }
            // A charge stays ATIVA past its time: its calendar says when it ended.
            const std::int64_t ends = charge.createdUtcMilliseconds
                                      + std::chrono::duration_cast<milliseconds>(charge.expiry).count();
            if (utcMillisecondsNow() >= ends)
                return ChargeOutcome{ChargeEnd::Expired, std::nullopt};
            return std::nullopt;
        },
        deadline, stop, pace, events);
    return outcome.value_or(ChargeOutcome{});
}
