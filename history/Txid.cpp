/*
 * Redraws a whole random text until the caller's taken() says it is free, so taken() must at some
 * point return false.
 */
#include "history/Txid.h"

#include <random>
#include <string_view>

namespace {

constexpr std::string_view kTxidCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

} // namespace

std::string freshTxid(const std::function<bool(std::string_view txid)>& taken, int length)
{
    static std::random_device source;
    // Both bounds are included: 0 to 35.
    std::uniform_int_distribution<std::size_t> pick(0, kTxidCharacters.size() - 1);
    std::string txid(static_cast<std::size_t>(length), ' ');
    do {
        for (char& character : txid)
            character = kTxidCharacters[pick(source)];
    } while (taken(txid));
    return txid;
}
