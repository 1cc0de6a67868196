// Data analysis and data-codeword encoding: segmentation, segment bit layouts,
// structured-append header, terminator and pad codewords.
#include "qrcode/engine/QREncoder.h"

#include <cstring>

using qrengine::E8;
using qrengine::EA;
using qrengine::EK;
using qrengine::EN;

namespace {

constexpr bool inRange(int b, int lo, int hi)
{
    return b >= lo && b <= hi;
}

// Narrower than the Shift JIS lead range, which goes on to 0xFC: Kanji mode stops within 0xEB.
constexpr bool isKanjiFirstByte(int b)
{
    return inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xEB);
}

// 13-bit value of a Shift JIS double-byte character.
constexpr int kanjiValue(int a, int b)
{
    // The two subtractions close the gap between the lead ranges: 0x9F maps to 0x1E and 0xE0 to
    // 0x1F. For 0x93 0x5F the value is 0x12 * 0xC0 + 0x1F = 0xD9F.
    return (a - (a <= 0x9F ? 0x81 : 0xC1)) * 0xC0 + (b - 0x40);
}

// A character's position is its alphanumeric value, so A is 10 and the colon is 44; the order must
// not change.
constexpr const char alnumChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Mode indicators by mode.
constexpr std::uint16_t modeid[QR_EM_MAX] = {1, 2, 4, 8};
constexpr std::uint32_t structuredAppendIndicator = 3;

} // namespace

// Valid second bytes of a double-byte character; 0x7F is left out. DivideData uses this table as
// well.
const std::array<bool, 256> QREncoder::Kanji2Data = [] {
    std::array<bool, 256> set{};
    for (int b = 0; b < 256; ++b)
        set[b] = inRange(b, 0x40, 0x7E) || inRange(b, 0x80, 0xFC);
    return set;
}();

namespace {
// A pair the Kanji mode can carry. Past 0xEBBF the value no longer fits 13 bits
// and would decode as another character, so such pairs stay bytes.
bool isKanjiPair(int a, int b)
{
    return isKanjiFirstByte(a) && QREncoder::Kanji2Data[b] && kanjiValue(a, b) <= 0x1FFF;
}
} // namespace

// Must stay defined ahead of charclass, whose initializer reads it; objects in one source file are
// initialized in order of definition.
const std::array<std::int8_t, 128> QREncoder::alnumtable = [] {
    std::array<std::int8_t, 128> table{};
    table.fill(-1);
    for (int value = 0; alnumChars[value]; ++value)
        table[static_cast<unsigned char>(alnumChars[value])] = static_cast<std::int8_t>(value);
    return table;
}();

const std::array<std::int8_t, 256> QREncoder::charclass = [] {
    std::array<std::int8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        // Digits are tested first because they also have an alphanumeric value.
        if (inRange(b, '0', '9'))
            table[b] = EN;
        else if (b < 128 && alnumtable[b] >= 0)
            table[b] = EA;
        else if (isKanjiFirstByte(b))
            table[b] = EK;
        else
            table[b] = E8;
    }
    return table;
}();

// Looks at the following byte as well, since charclass knows only the first: a Kanji lead byte
// without a fitting partner counts as an 8-bit byte. Returns -1 when there is no input.
std::int8_t QREncoder::CharClassOf(const std::uint8_t* src, int len)
{
    if (!src || len < 1)
        return -1;
    const std::int8_t cls = charclass[src[0]];
    if (cls == EK && !(len >= 2 && isKanjiPair(src[0], src[1])))
        return E8;
    return cls;
}

// Size in bits of a whole segment: mode indicator, count field of the current version and data.
// len is in bytes for Kanji too, hence the halving. Five digits take 10 + 7 data bits.
int QREncoder::qrGetEncodedLength(int mode, int len) const
{
    int bits = 4 + vertable[symbolInput.version].nlen[mode];
    switch (mode) {
    case QR_EM_NUMERIC:
        return bits + 10 * (len / 3) + (len % 3 == 1 ? 4 : len % 3 == 2 ? 7 : 0);
    case QR_EM_ALNUM:
        return bits + 11 * (len / 2) + (len % 2 ? 6 : 0);
    case QR_EM_8BIT:
        return bits + 8 * len;
    default:
        return bits + 13 * (len / 2);
    }
}

// Picks the segment that starts at src: returns its length in bytes and sets mode, comparing the
// bit costs of joining and splitting runs. Classes are used directly as modes, and apart from
// Kanji a larger class must be able to carry the bytes of a smaller one. With no input it returns
// 0 and leaves mode alone.
int QREncoder::qrGetSourceRegion(const std::uint8_t* src, int len, int& mode) const
{
    if (len <= 0)
        return 0;
    auto classAt = [&](int pos) { return CharClassOf(src + pos, len - pos); };
    auto cost = [&](int m, int bytes) { return qrGetEncodedLength(m, bytes); };
    // Bytes of the run of class cls starting at pos.
    auto runLength = [&](int pos, int cls) {
        const int step = cls == EK ? 2 : 1;
        int end = pos;
        while (end < len && classAt(end) == cls)
            end += step;
        return end - pos;
    };

    const int c = classAt(0);
    int pos = 0;
    int n = 0;
    for (;;) {
        const int run = runLength(pos, c);
        pos += run;
        n += run;
        if (pos >= len)
            break;
        const int d = classAt(pos);
        // Kanji runs are not merged with others; a change to or from Kanji ends the segment.
        if (c == EK || d == EK)
            break;
        const int m = runLength(pos, d);
        if (c < d) {
            // The following run of a larger class absorbs this one, or this one stands alone.
            if (cost(c, n) + cost(d, m) < cost(d, n + m))
                break;
            mode = d;
            return n + m;
        }
        pos += m;
        // If class c resumes after the smaller run, splitting also pays for another header, which
        // cost(c, 0) adds.
        const bool enclosed = pos < len && classAt(pos) == c;
        const int split = cost(c, n) + cost(d, m) + (enclosed ? cost(c, 0) : 0);
        if (split < cost(c, n + m))
            break;
        n += m;
    }
    mode = c;
    return n;
}

void QREncoder::qrInitDataWord()
{
    std::memset(dataword, 0, sizeof dataword);
    dwpos = 0;
    dwbit = 7;
    // A connected symbol opens with 20 header bits, which reduce the room for data. Number and
    // count are stored less one, so that 16 fits in 4 bits: symbol 3 of 5 writes 2 and 4.
    if (symbolInput.series == qrConnect) {
        qrAddDataBits(4, structuredAppendIndicator);
        qrAddDataBits(4, static_cast<std::uint32_t>(symbolInput.number - 1));
        qrAddDataBits(4, static_cast<std::uint32_t>(symbolInput.count - 1));
        qrAddDataBits(8, static_cast<std::uint32_t>(symbolInput.parity));
    }
}

// Appends the low n bits of w, highest first; dwbit is the next free bit of the current byte, 7
// being the top. With dwbit 3, ten bits go in as 4 and then 6, leaving dwbit 1. Bits beyond the
// buffer are dropped silently, so callers check the room first.
void QREncoder::qrAddDataBits(int n, std::uint32_t w)
{
    while (n > 0 && dwpos < QR_DWD_MAX) {
        const int take = n < dwbit + 1 ? n : dwbit + 1;
        const std::uint32_t bits = (w >> (n - take)) & ((1u << take) - 1);
        dataword[dwpos] |= static_cast<std::uint8_t>(bits << (dwbit + 1 - take));
        dwbit -= take;
        n -= take;
        if (dwbit < 0) {
            ++dwpos;
            dwbit = 7;
        }
    }
}

int QREncoder::qrRemainedDataBits() const
{
    // With 19 data codewords, dwpos 2 and dwbit 4, this leaves 17 * 8 - 3 = 133 bits.
    return (vertable[symbolInput.version].ecl[symbolInput.level].datawords - dwpos) * 8 - (7 - dwbit);
}

void QREncoder::qrTerminateDataWord()
{
    int r = qrRemainedDataBits();
    // The terminator is cut short when fewer than 4 bits remain. From 13 bits, 4 go to it, 1
    // aligns to a byte and 8 take one pad codeword.
    const int terminator = r < 4 ? r : 4;
    qrAddDataBits(terminator, 0);
    r -= terminator;
    qrAddDataBits(r % 8, 0);
    r -= r % 8;
    for (std::uint8_t pad = PADWORD1; r >= 8; r -= 8) {
        qrAddDataBits(8, pad);
        pad = pad == PADWORD1 ? PADWORD2 : PADWORD1;
    }
}

// Writes mode indicator, character count and data of one segment; false at the
// first byte the mode cannot carry.
bool QREncoder::qrWriteSegment(int mode, const std::uint8_t* src, int len)
{
    const int nlen = vertable[symbolInput.version].nlen[mode];
    qrAddDataBits(4, modeid[mode]);
    // Kanji counts characters, the other modes bytes. This header is written before the data is
    // checked, so after a false return the buffer holds a partial segment and must be started
    // afresh.
    qrAddDataBits(nlen, static_cast<std::uint32_t>(mode == QR_EM_KANJI ? len / 2 : len));

    switch (mode) {
    case QR_EM_NUMERIC:
        for (int i = 0; i < len; i += 3) {
            const int group = len - i < 3 ? len - i : 3;
            std::uint32_t value = 0;
            for (int k = i; k < i + group; ++k) {
                if (!inRange(src[k], '0', '9'))
                    return false;
                value = value * 10 + (src[k] - '0');
            }
            // Groups of 3, 2 and 1 digits take 10, 7 and 4 bits: 12345 is written as 123 and 45.
            qrAddDataBits(group * 3 + 1, value);
        }
        return true;
    case QR_EM_ALNUM:
        for (int i = 0; i < len; i += 2) {
            const int group = len - i < 2 ? len - i : 2;
            std::uint32_t value = 0;
            for (int k = i; k < i + group; ++k) {
                // The range test must come first, as alnumtable has only 128 entries.
                if (src[k] >= 0x80 || alnumtable[src[k]] < 0)
                    return false;
                // The pair AC becomes 10 * 45 + 12 = 462, written in 11 bits.
                value = value * 45 + static_cast<std::uint32_t>(alnumtable[src[k]]);
            }
            qrAddDataBits(group == 2 ? 11 : 6, value);
        }
        return true;
    case QR_EM_8BIT:
        for (int i = 0; i < len; ++i)
            qrAddDataBits(8, src[i]);
        return true;
    default:
        // An odd length is refused up front, because the loop reads src[i + 1].
        if (len % 2)
            return false;
        for (int i = 0; i < len; i += 2) {
            const int a = src[i];
            const int b = src[i + 1];
            if (!isKanjiPair(a, b))
                return false;
            qrAddDataBits(13, static_cast<std::uint32_t>(kanjiValue(a, b)));
        }
        return true;
    }
}

bool QREncoder::qrEncodeDataWordM()
{
    qrInitDataWord();
    // Tested after qrInitDataWord, so that the header of a connected symbol is already counted.
    if (qrGetEncodedLength(symbolInput.mode, srclen) > qrRemainedDataBits())
        return false;
    if (!qrWriteSegment(symbolInput.mode, source, srclen))
        return false;
    qrTerminateDataWord();
    return true;
}

// Encodes the source as a chain of segments, each chosen by qrGetSourceRegion and checked against
// the room left. FEmodeR is set only on success, to the mode of the last segment, or -1 for an
// empty source.
bool QREncoder::qrEncodeDataWordA()
{
    qrInitDataWord();
    int lastMode = -1;
    for (int pos = 0;;) {
        int mode = lastMode;
        const int len = qrGetSourceRegion(source + pos, srclen - pos, mode);
        if (len == 0)
            break;
        if (qrGetEncodedLength(mode, len) > qrRemainedDataBits())
            return false;
        if (!qrWriteSegment(mode, source + pos, len))
            return false;
        pos += len;
        lastMode = mode;
    }
    qrTerminateDataWord();
    FEmodeR = lastMode;
    return true;
}
