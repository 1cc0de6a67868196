// Division of the data into a series of symbols and its consistency check.
#include "qrcode/component/TQRCode.h"

#include <algorithm>
#include <string>

namespace {

// The gap from 0xA0 to 0xDF holds the single-byte half-width katakana.
bool isShiftJisLeadByte(std::uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Start of the character holding byte q, scanning forward from the character start c <= q.
int characterStart(const std::uint8_t* data, int c, int q)
{
    // A byte in the lead range may itself be a second byte, as in 0x83 0x83, so only a scan from a
    // known character start can tell them apart.
    for (;;) {
        const int next = c + (isShiftJisLeadByte(data[c]) ? 2 : 1);
        if (next > q)
            return c;
        c = next;
    }
}

[[noreturn]] void throwIllegal(const std::string& culprit, int value)
{
    throw EQRCodeError("Illegal " + culprit + " : " + std::to_string(value));
}

} // namespace

// Fills Division[0..k] and returns k, the number of symbols really used, which can be below
// Count(). Symbol i covers the bytes from Division[i - 1] up to Division[i]. Empty data gives one
// symbol with both offsets 0.
int TQRCode::DivideData(Offsets& Division) const
{
    const int L = FLen;
    const int C = std::clamp(std::min(Count(), L), 1, QR_PLS_MAX);
    // Every symbol but the last takes d bytes; the last is never empty.
    int d = L / C;
    // For 10 bytes in 4 symbols d grows from 2 to 3, giving 3, 3, 3, 1. For 9 bytes it stays 2,
    // since three symbols of 3 would leave the last empty: 2, 2, 2, 3.
    if (d * C < L && (d + 1) * (C - 1) < L)
        ++d;

    const auto* data = reinterpret_cast<const std::uint8_t*>(FMemory.constData());
    Division[0] = 0;
    int k = 1;
    int p = d;
    int charStart = 0;
    while (k < C && p < L) {
        // Never split a Shift JIS double-byte character.
        charStart = characterStart(data, charStart, p);
        // The cut moves back before the lead byte, unless that would empty the current symbol;
        // then it moves past the second byte. If no data would follow, the loop ends and this
        // symbol takes the rest.
        if (charStart != p && QREncoder::Kanji2Data[data[p]]) {
            if (Division[k - 1] < p - 1)
                --p;
            else if (p + 1 >= L)
                break;
            else
                ++p;
        }
        Division[k] = p;
        ++k;
        p += d;
    }
    Division[k] = L;
    return k;
}

TQRMode TQRCode::SeriesOf(int Symbols, TQRMode Asked)
{
    if (Symbols == 1)
        return qrSingle;
    if (Symbols > QR_CNN_MAX)
        return qrPlus;
    // Several symbols cannot be a single one, so that request becomes a connected series.
    return Asked == qrSingle ? qrConnect : Asked;
}

void TQRCode::CheckOffset()
{
    // The count is stored along with the offsets, because fewer symbols may result than were asked
    // for.
    const int symbols = DivideData(offsets);
    ChangeInput([symbols](QRSymbolInput& in) {
        in.count = symbols;
        in.series = SeriesOf(symbols, in.series);
    });
}

// Throws on the first inconsistent value. Count is checked before it serves as an index into
// offsets and as a divisor.
void TQRCode::CheckParity()
{
    const int count = Count();
    const int mode = Mode();
    if (FLen < 0)
        throwIllegal("Len", FLen);
    if (count < 1 || count > QR_PLS_MAX)
        throwIllegal("Count", count);
    if (mode != qrSingle && mode != qrConnect && mode != qrPlus)
        throwIllegal("Mode", mode);
    if (FColumn < 1 || FColumn > QR_PLS_MAX)
        throwIllegal("Column", FColumn);

    const auto checkOffset = [this](int k, bool ok) {
        if (!ok)
            throwIllegal("Offset[" + std::to_string(k) + "]", offsets[k]);
    };
    if (FLen == 0) {
        if (count != 1)
            throwIllegal("Count", count);
        if (mode != qrSingle)
            throwIllegal("Mode", mode);
        checkOffset(0, offsets[0] == 0);
        checkOffset(1, offsets[1] == 0);
    } else {
        const bool countFitsMode = (mode == qrSingle && count == 1)
                                   || (mode == qrConnect && count >= 2 && count <= QR_CNN_MAX)
                                   || (mode == qrPlus && count >= 2);
        if (count > FLen || !countFitsMode)
            throwIllegal("Count", count);
        checkOffset(0, offsets[0] == 0);
        checkOffset(count, offsets[count] == FLen);
        // Strictly rising offsets mean that each symbol holds at least one byte.
        for (int k = 1; k <= count; ++k)
            checkOffset(k, offsets[k] > offsets[k - 1]);
    }

    // The parity is the XOR of the undivided data, so all symbols of the series carry the same
    // value: bytes 0x31 and 0x32 give 0x03.
    if (mode == qrConnect && FLen / count <= QR_SRC_MAX) {
        std::uint8_t parity = 0;
        for (const char byte : FMemory)
            parity ^= static_cast<std::uint8_t>(byte);
        ChangeInput([parity](QRSymbolInput& in) { in.parity = parity; });
    }
}

int TQRCode::GetOffset(int Index) const
{
    // Index Count() is valid: it is the end of the last symbol.
    if (Index < 0 || Index > Count())
        throw EQRRangeError(std::to_string(Index) + " is not within the valid range of 0.." + std::to_string(Count()));
    return offsets[static_cast<std::size_t>(Index)];
}
