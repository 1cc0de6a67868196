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

std::optional<Payment> waitForPayment(PspClient& client, History& history, std::string_view code,
                                      std::int64_t handedOutUtcMs, std::chrono::steady_clock::time_point deadline,
                                      const std::atomic<bool>* stop, const WaitPace& pace)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    const std::int64_t since = handedOutUtcMs - std::chrono::duration_cast<milliseconds>(kReadingOverlap).count();
    for (;;) {
        std::chrono::seconds pause = Clock::now() - started < pace.slowAfter ? pace.first : pace.later;
        try {
            readPayments(client, history, since, utcMillisecondsNow());
            if (const std::vector<Payment> payments = history.paymentsOf(code); !payments.empty())
                return payments.front();
        } catch (const PspError& error) {
            if (error.failure() != PspFailure::Busy && error.failure() != PspFailure::Unreachable)
                throw;
            pause = std::min(pace.longest, std::max(pause * 2, error.retryAfter().value_or(pause)));
        }
        if (Clock::now() >= deadline || (stop && stop->load()))
            return std::nullopt;
        // The last question goes out as the time runs out.
        sleepUntil(std::min(Clock::now() + pause, deadline), stop);
    }
}
