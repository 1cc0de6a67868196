#pragma once
// Transaction identifiers drawn for each new code, so that a payment names its code exactly.

#include <functional>
#include <string>
#include <string_view>

// Letters and digits only, as every payer's bank passes them on, and few enough to keep the
// symbol small: 36^10 identifiers, so a shop never draws one twice by chance.
inline constexpr int kFreshTxidLength = 10;
// A charge made by the bank (a dynamic code) wants 26 to 35.
inline constexpr int kChargeTxidLength = 30;

// A random identifier of length upper-case letters and digits that taken() does not say is
// already in use.
std::string freshTxid(const std::function<bool(std::string_view txid)>& taken, int length = kFreshTxidLength);
