/*
 * Reduces UTF-8 text to 7-bit ASCII in a single pass. toAscii has nextCodePoint decode one code
 * point and move the position on, then asciiFor keeps it, looks it up in a sorted table or
 * replaces it with '?'. Every step adds exactly one character, so the length of the result is the
 * number of code points, counting each malformed byte as one.
 */
#include "pix/AsciiText.h"

#include "pix/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// One row of the table. A code point maps to a single character, so ligatures keep only one
// letter: U+00C6 becomes 'A' and U+0153 becomes 'o'. This is what holds the output to one
// character per code point.
struct LookAlike {
    char32_t codePoint;
    char ascii;
};

// Unaccented look-alikes, sorted by code point. Characters not listed become '?'.
constexpr auto kLookAlikes = std::to_array<LookAlike>({
    {0x00A0, ' '}, {0x00A6, '|'}, {0x00AB, '<'}, {0x00AD, '-'}, {0x00B4, '\''},
    {0x00B7, '.'}, {0x00B8, ','}, {0x00BB, '>'},
    {0x00C0, 'A'}, {0x00C1, 'A'}, {0x00C2, 'A'}, {0x00C3, 'A'}, {0x00C4, 'A'}, {0x00C5, 'A'},
    {0x00C6, 'A'}, {0x00C7, 'C'}, {0x00C8, 'E'}, {0x00C9, 'E'}, {0x00CA, 'E'}, {0x00CB, 'E'},
    {0x00CC, 'I'}, {0x00CD, 'I'}, {0x00CE, 'I'}, {0x00CF, 'I'}, {0x00D0, 'D'}, {0x00D1, 'N'},
    {0x00D2, 'O'}, {0x00D3, 'O'}, {0x00D4, 'O'}, {0x00D5, 'O'}, {0x00D6, 'O'}, {0x00D7, 'x'},
    {0x00D8, 'O'}, {0x00D9, 'U'}, {0x00DA, 'U'}, {0x00DB, 'U'}, {0x00DC, 'U'}, {0x00DD, 'Y'},
    {0x00DF, 's'},
    {0x00E0, 'a'}, {0x00E1, 'a'}, {0x00E2, 'a'}, {0x00E3, 'a'}, {0x00E4, 'a'}, {0x00E5, 'a'},
    {0x00E6, 'a'}, {0x00E7, 'c'}, {0x00E8, 'e'}, {0x00E9, 'e'}, {0x00EA, 'e'}, {0x00EB, 'e'},
    {0x00EC, 'i'}, {0x00ED, 'i'}, {0x00EE, 'i'}, {0x00EF, 'i'}, {0x00F0, 'd'}, {0x00F1, 'n'},
    {0x00F2, 'o'}, {0x00F3, 'o'}, {0x00F4, 'o'}, {0x00F5, 'o'}, {0x00F6, 'o'},
    {0x00F8, 'o'}, {0x00F9, 'u'}, {0x00FA, 'u'}, {0x00FB, 'u'}, {0x00FC, 'u'}, {0x00FD, 'y'},
    {0x00FF, 'y'},
    {0x0100, 'A'}, {0x0101, 'a'}, {0x0102, 'A'}, {0x0103, 'a'}, {0x0104, 'A'}, {0x0105, 'a'},
    {0x0106, 'C'}, {0x0107, 'c'}, {0x0108, 'C'}, {0x0109, 'c'}, {0x010A, 'C'}, {0x010B, 'c'},
    {0x010C, 'C'}, {0x010D, 'c'}, {0x010E, 'D'}, {0x010F, 'd'}, {0x0110, 'D'}, {0x0111, 'd'},
    {0x0112, 'E'}, {0x0113, 'e'}, {0x0114, 'E'}, {0x0115, 'e'}, {0x0116, 'E'}, {0x0117, 'e'},
    {0x0118, 'E'}, {0x0119, 'e'}, {0x011A, 'E'}, {0x011B, 'e'}, {0x011C, 'G'}, {0x011D, 'g'},
    {0x011E, 'G'}, {0x011F, 'g'}, {0x0120, 'G'}, {0x0121, 'g'}, {0x0122, 'G'}, {0x0123, 'g'},
    {0x0124, 'H'}, {0x0125, 'h'}, {0x0126, 'H'}, {0x0127, 'h'}, {0x0128, 'I'}, {0x0129, 'i'},
    {0x012A, 'I'}, {0x012B, 'i'}, {0x012C, 'I'}, {0x012D, 'i'}, {0x012E, 'I'}, {0x012F, 'i'},
    {0x0130, 'I'}, {0x0131, 'i'}, {0x0134, 'J'}, {0x0135, 'j'}, {0x0136, 'K'}, {0x0137, 'k'},
    {0x0139, 'L'}, {0x013A, 'l'}, {0x013B, 'L'}, {0x013C, 'l'}, {0x013D, 'L'}, {0x013E, 'l'},
    {0x0141, 'L'}, {0x0142, 'l'}, {0x0143, 'N'}, {0x0144, 'n'}, {0x0145, 'N'}, {0x0146, 'n'},
    {0x0147, 'N'}, {0x0148, 'n'}, {0x014C, 'O'}, {0x014D, 'o'}, {0x014E, 'O'}, {0x014F, 'o'},
    {0x0150, 'O'}, {0x0151, 'o'}, {0x0152, 'O'}, {0x0153, 'o'}, {0x0154, 'R'}, {0x0155, 'r'},
    {0x0156, 'R'}, {0x0157, 'r'}, {0x0158, 'R'}, {0x0159, 'r'}, {0x015A, 'S'}, {0x015B, 's'},
    {0x015C, 'S'}, {0x015D, 's'}, {0x015E, 'S'}, {0x015F, 's'}, {0x0160, 'S'}, {0x0161, 's'},
    {0x0162, 'T'}, {0x0163, 't'}, {0x0164, 'T'}, {0x0165, 't'}, {0x0166, 'T'}, {0x0167, 't'},
    {0x0168, 'U'}, {0x0169, 'u'}, {0x016A, 'U'}, {0x016B, 'u'}, {0x016C, 'U'}, {0x016D, 'u'},
    {0x016E, 'U'}, {0x016F, 'u'}, {0x0170, 'U'}, {0x0171, 'u'}, {0x0172, 'U'}, {0x0173, 'u'},
    {0x0174, 'W'}, {0x0175, 'w'}, {0x0176, 'Y'}, {0x0177, 'y'}, {0x0178, 'Y'}, {0x0179, 'Z'},
    {0x017A, 'z'}, {0x017B, 'Z'}, {0x017C, 'z'}, {0x017D, 'Z'}, {0x017E, 'z'},
    {0x2010, '-'}, {0x2011, '-'}, {0x2012, '-'}, {0x2013, '-'}, {0x2014, '-'},
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, ','}, {0x201C, '"'}, {0x201D, '"'}, {0x201E, '"'},
    {0x2022, '.'}, {0x2039, '<'}, {0x203A, '>'},
});

// The binary search in asciiFor relies on ascending order, so a row put in the wrong place stops
// the build instead of making some characters unfindable. Two rows with the same code point would
// pass, and the search would then use the first.
static_assert(std::is_sorted(kLookAlikes.begin(), kLookAlikes.end(),
                             [](const LookAlike& a, const LookAlike& b) {
                                 return a.codePoint < b.codePoint;
                             }));

char asciiFor(char32_t codePoint)
{
    // The table starts at U+00A0, so ASCII must be answered before the search. Control characters
    // pass through unchanged too.
    if (codePoint < 0x80)
        return static_cast<char>(codePoint);
    // Finds the first row not below codePoint, which is not necessarily a match. U+00F3 finds its
    // own row and gives 'o'; U+00DE has none, so the search stops at U+00DF and the comparison
    // below turns it into '?'.
    const auto found = std::lower_bound(
        kLookAlikes.begin(), kLookAlikes.end(), codePoint,
        [](const LookAlike& entry, char32_t cp) { return entry.codePoint < cp; });
    if (found != kLookAlikes.end() && found->codePoint == codePoint)
        return found->ascii;
    return '?';
}

// Decodes the code point starting at text[pos] and advances pos past it. A malformed
// sequence yields U+FFFD and consumes a single byte.
char32_t nextCodePoint(std::string_view text, std::size_t& pos)
{
    // Without the cast, a byte above 0x7F is negative where char is signed and would pass the
    // ASCII test.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    const std::size_t length = utf8SequenceLength(text, pos);
    // Length 0 marks a malformed sequence. Moving on by one byte guarantees that the loop in
    // toAscii ends and lets decoding resume at the next byte. U+FFFD is not in the table, so it
    // comes out as '?'.
    if (length == 0) {
        ++pos;
        return 0xFFFD;
    }
    // Decoded before pos moves, because the call needs the position of the lead byte.
    const char32_t codePoint = utf8CodePoint(text, pos, length);
    pos += length;
    return codePoint;
}

} // namespace

std::string toAscii(std::string_view utf8)
{
    std::string ascii;
    // A code point takes at least one byte, so the result never outgrows this: "São" has four
    // bytes and gives three characters.
    ascii.reserve(utf8.size());
    // The loop has no increment of its own, as nextCodePoint advances pos.
    for (std::size_t pos = 0; pos < utf8.size();)
        ascii += asciiFor(nextCodePoint(utf8, pos));
    return ascii;
}
