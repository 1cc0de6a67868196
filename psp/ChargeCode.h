#pragma once
// A charge made by the bank (a dynamic code): asked for, and its code checked before anyone
// sees it.

#include "psp/PspClient.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// What is wrong with the code the PSP gave for a charge of amount, in words; none when Dovrel
// reads it as a valid dynamic PIX code of that same amount.
std::optional<std::string> chargeCodeProblem(const Charge& charge, Amount amount);

// PUT /cob/{txid} for amount, payable for expiry, with description for the payer; answers the
// charge once its code passed chargeCodeProblem, and throws PspError(BadAnswer) otherwise.
Charge newCharge(PspClient& client, std::string_view txid, Amount amount, std::chrono::seconds expiry,
                 std::string_view description);
