/*
 * Reads a static payment code back into its values. ReadPixCode checks the CRC first, then splits
 * the text into data objects, and splits objects 26 and 62 once more, as their values are chains
 * themselves.
 */
#include "pix/PixCodeFields.h"

#include "pix/PixPayload.h"

#include <charconv>
#include <map>

namespace {

constexpr std::string_view kPixDomain = "br.gov.bcb.pix";
// The CRC object's id and length, which the CRC itself covers.
constexpr std::string_view kCrcHead = "6304";

// Two decimal digits, or -1.
int twoDigits(std::string_view text)
{
    int value = -1;
    // The end pointer must be tested too, since from_chars reads "5a" as 5 and stops early.
    if (text.size() != 2 || std::from_chars(text.data(), text.data() + 2, value).ptr != text.data() + 2)
        return -1;
    return value;
}

// The data objects of text by id; nothing when text is not exactly a chain of them.
std::optional<std::map<std::string, std::string, std::less<>>> dataObjects(std::string_view text)
{
    std::map<std::string, std::string, std::less<>> objects;
    while (!text.empty()) {
        if (text.size() < 4)
            return std::nullopt;
        const int length = twoDigits(text.substr(2, 2));
        if (twoDigits(text.substr(0, 2)) < 0 || length < 0 || text.size() < 4u + length)
            return std::nullopt;
        // A repeated id keeps its first value, because emplace does not overwrite.
        objects.emplace(text.substr(0, 2), text.substr(4, length));
        text.remove_prefix(4u + length);
    }
    return objects;
}

std::string valueOf(const std::map<std::string, std::string, std::less<>>& objects, std::string_view id)
{
    const auto found = objects.find(id);
    return found == objects.end() ? std::string() : found->second;
}

} // namespace

std::optional<PixCodeFields> ReadPixCode(std::string_view code)
{
    // The size test comes first so that size() - 8 cannot wrap around.
    if (code.size() < kCrcHead.size() + 4 || code.substr(code.size() - 8, 4) != kCrcHead)
        return std::nullopt;
    const std::string_view payload = code.substr(0, code.size() - 4);
    // Comparing the whole text means that lower-case CRC digits are refused as well.
    if (CompletaPix(payload) != code)
        return std::nullopt;

    // "6304" is cut off because it announces four characters that payload no longer holds.
    const auto objects = dataObjects(payload.substr(0, payload.size() - kCrcHead.size()));
    if (!objects)
        return std::nullopt;
    const auto account = dataObjects(valueOf(*objects, "26"));
    if (!account || valueOf(*account, "00") != kPixDomain)
        return std::nullopt;
    // A code without object 62 gives an empty chain and so an empty txid, not a refusal.
    const auto additional = dataObjects(valueOf(*objects, "62"));
    if (!additional)
        return std::nullopt;

    return PixCodeFields{valueOf(*account, "01"),  valueOf(*account, "02"), valueOf(*objects, "54"),
                         valueOf(*objects, "59"),  valueOf(*objects, "60"), valueOf(*additional, "05")};
}
