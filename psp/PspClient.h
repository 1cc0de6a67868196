#pragma once
// The API Pix of one account: its access token, kept in memory only and fetched again when it
// expires; the received Pix of a time window, every page; charges made and followed. Every
// failure is a PspError whose message says what to check, then the PSP's own words.

#include "psp/PspAccount.h"
#include "psp/PspAnswers.h"
#include "psp/PspHttp.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PspClient {
public:
    using Clock = std::chrono::steady_clock;

    // account as resolvedAccount() answers it; stop, when given, ends a request under way.
    explicit PspClient(PspAccount account, const std::atomic<bool>* stop = nullptr);

    const PspAccount& account() const { return mAccount; }

    // The Pix received between two UTC moments, in milliseconds, from every page.
    std::vector<Payment> receivedPix(std::int64_t fromUtcMs, std::int64_t toUtcMs);

    // PUT /cob/{txid}: a charge of amount to the account's key, payable for expiry.
    Charge createCharge(std::string_view txid, Amount amount, std::chrono::seconds expiry,
                        std::string_view payerRequest);
    // GET /cob/{txid}.
    Charge charge(std::string_view txid);

private:
    const std::string& token();
    // An API request with the token; a token refused (expired early, revoked) is fetched anew once.
    HttpAnswer call(const std::string& method, const std::string& pathAndQuery, const std::string& body = {});
    HttpRequest apiRequest(const std::string& method, const std::string& pathAndQuery, const std::string& body);

    PspAccount mAccount;
    const std::atomic<bool>* mStop;
    std::string mToken;
    Clock::time_point mTokenRenewal{};
};

// Percent-encodes text for a URL's query.
std::string urlEncoded(std::string_view text);
