#pragma once
// The PSP's answers read, and Dovrel's requests written, as the API Pix defines them. An
// answer that is not what the standard says throws PspError(BadAnswer): nothing of it is used.

#include "history/History.h"
#include "pix/Amount.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AccessToken {
    std::string value;
    std::chrono::seconds lifetime;
};
AccessToken readAccessToken(std::string_view body);

// One page of GET /pix; pages count from 0.
struct ReceivedPage {
    std::vector<Payment> payments;
    int page = 0;
    int pages = 1;
};
ReceivedPage readReceivedPage(std::string_view body);

enum class ChargeStatus { Active, Concluded, RemovedByUser, RemovedByPsp };

// An immediate charge (cob) as the PSP keeps it.
struct Charge {
    std::string txid;
    ChargeStatus status = ChargeStatus::Active;
    std::string copyAndPaste; // "pixCopiaECola": the dynamic code to show
    Amount amount;
    std::int64_t createdUtcMilliseconds = 0;
    std::chrono::seconds expiry{0}; // counted from its creation
    std::vector<Payment> payments;
};
Charge readCharge(std::string_view body);

// The body of PUT /cob/{txid}.
std::string chargeRequest(std::chrono::seconds expiry, Amount amount, std::string_view key,
                          std::string_view payerRequest);

// The standard's problem answer, in words fit for a message (no control characters); none
// when body is not one.
std::optional<std::string> problemText(std::string_view body);

// A moment written as RFC 3339 ("2026-12-18T14:32:00.5-03:00", "...Z"), in UTC milliseconds.
std::optional<std::int64_t> utcMillisecondsOf(std::string_view rfc3339);
// A UTC moment written as RFC 3339 with its offset, as the API's "inicio" and "fim" want it.
std::string rfc3339Utc(std::int64_t utcMilliseconds);

// An amount as the API writes it: digits, a point, exactly two decimals ("25.50").
std::optional<Amount> apiAmount(std::string_view text);
std::string apiAmountText(Amount amount);

// Text from the PSP made safe to show: control characters and direction controls dropped,
// cut to a length a message can hold.
std::string pspWords(std::string_view text);
