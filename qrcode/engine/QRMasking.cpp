// Data masking, automatic mask selection, format and version information.
#include "qrcode/engine/QREncoder.h"
#include "qrcode/engine/QRPenalty.h"

#include <array>
#include <bit>
#include <cstring>

using qrengine::COORD;

// clang-format off
const qrengine::COORD QREncoder::fmtinfopos[2][QR_FIN_MAX] = {
    {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {7, 8}, {8, 8},
     {-7, 8}, {-6, 8}, {-5, 8}, {-4, 8}, {-3, 8}, {-2, 8}, {-1, 8}},
    {{8, -1}, {8, -2}, {8, -3}, {8, -4}, {8, -5}, {8, -6}, {8, -7}, {8, -8},
     {8, 7}, {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1}, {8, 0}},
};

const qrengine::COORD QREncoder::fmtblackpos = {-8, 8};

// Bit j: copy 0 at (-11 + j mod 3, j div 3), copy 1 transposed.
const qrengine::COORD QREncoder::verinfopos[2][QR_VIN_MAX] = {
    {{-11, 0}, {-10, 0}, {-9, 0}, {-11, 1}, {-10, 1}, {-9, 1}, {-11, 2}, {-10, 2}, {-9, 2},
     {-11, 3}, {-10, 3}, {-9, 3}, {-11, 4}, {-10, 4}, {-9, 4}, {-11, 5}, {-10, 5}, {-9, 5}},
    {{0, -11}, {0, -10}, {0, -9}, {1, -11}, {1, -10}, {1, -9}, {2, -11}, {2, -10}, {2, -9},
     {3, -11}, {3, -10}, {3, -9}, {4, -11}, {4, -10}, {4, -9}, {5, -11}, {5, -10}, {5, -9}},
};

// Version number in bits 17-12, BCH (18, 6) check bits below.
const std::int32_t QREncoder::verinfo[QR_VER_MAX + 1] = {
    -1, -1, -1, -1, -1, -1, -1,
    0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928, 0x10B78,
    0x1145D, 0x12A17, 0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4, 0x191E1, 0x1AFAB,
    0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75, 0x1F250, 0x209D5, 0x216F0, 0x228BA, 0x2379F, 0x24B0B,
    0x2542E, 0x26A64, 0x27541, 0x28C69,
};
// clang-format on

namespace {

constexpr bool maskCondition(int mask, int i, int j)
{
    switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return ((j / 3) + (i / 2)) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 3 + (i * j) % 2) % 2 == 0;
    case 7: return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
    default: return false;
    }
}

// Every condition depends on the row only through i mod 12 and on the column
// only through j mod 6, so a few lines per mask describe the whole matrix.
constexpr int rowPeriod = 12;
constexpr int columnPeriod = 6;
using MaskLines = std::array<std::array<QRBitLine, rowPeriod>, QR_MPT_MAX>;

constexpr MaskLines makeMaskLines(bool byRow)
{
    MaskLines lines{};
    for (int mask = 0; mask < QR_MPT_MAX; ++mask)
        for (int phase = 0; phase < rowPeriod; ++phase)
            for (int k = 0; k < QRBitLine::Words * 64; ++k)
                if (byRow ? maskCondition(mask, phase, k) : maskCondition(mask, k, phase))
                    lines[mask][phase].w[k >> 6] |= std::uint64_t{1} << (k & 63);
    return lines;
}
constexpr MaskLines maskRows = makeMaskLines(true);  // [mask][row mod 12], bit = column
constexpr MaskLines maskCols = makeMaskLines(false); // [mask][column mod 6], bit = row

// The same row patterns one byte per module, QR_MM_BLACK where the mask inverts, so
// applying a mask is plain byte arithmetic; the last entry masks nothing.
using MaskBytes = std::array<std::array<std::array<std::uint8_t, QR_DIM_MAX>, rowPeriod>, QR_MPT_MAX + 1>;
constexpr MaskBytes makeMaskBytes()
{
    MaskBytes bytes{};
    for (int mask = 0; mask < QR_MPT_MAX; ++mask)
        for (int phase = 0; phase < rowPeriod; ++phase)
            for (int j = 0; j < QR_DIM_MAX; ++j)
                bytes[mask][phase][j] = maskCondition(mask, phase, j) ? QR_MM_BLACK : 0;
    return bytes;
}
constexpr MaskBytes maskBytes = makeMaskBytes();

constexpr std::uint32_t formatGenerator = 0x537;
constexpr std::uint32_t formatXorMask = 0x5412;

std::uint32_t formatWord(int eclevel, int mask)
{
    const std::uint32_t data = (static_cast<std::uint32_t>(eclevel ^ 1) << 3) | static_cast<std::uint32_t>(mask);
    std::uint32_t rem = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if ((rem >> bit) & 1)
            rem ^= formatGenerator << (bit - 10);
    return ((data << 10) + rem) ^ formatXorMask;
}

} // namespace

void QREncoder::qrSetMaskPattern(int mask)
{
    const int n = dimension();
    const int pattern = mask >= 0 && mask < QR_MPT_MAX ? mask : QR_MPT_MAX;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* flip = maskBytes[pattern][i % rowPeriod].data();
        std::uint8_t* row = symbol[i];
        for (int j = 0; j < n; ++j) {
            // Without branches, so the compiler can work on many modules at once.
            const std::uint8_t m = row[j];
            const std::uint8_t dark = ((m & QR_MM_DATA) ? QR_MM_BLACK : 0) ^ flip[j];
            row[j] = (m & QR_MM_FUNC) ? m : static_cast<std::uint8_t>((m & ~QR_MM_BLACK) | dark);
        }
    }
}

int QREncoder::qrEvaluateMaskPattern()
{
    const int n = dimension();
    for (int i = 0; i < n; ++i)
        darkrows[i] = darkcols[i] = QRBitLine{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (isBlack(i, j)) {
                darkrows[i].set(j);
                darkcols[j].set(i);
            }
    return qrpenalty::score(darkrows, darkcols, n);
}

namespace {

// The QR_MM_DATA flags of modules[0..count-1] as bits 0..count-1 (count <= 8).
std::uint64_t dataBits(const std::uint8_t* modules, int count)
{
    if (count < 8) {
        std::uint64_t bits = 0;
        for (int b = 0; b < count; ++b)
            bits |= static_cast<std::uint64_t>(modules[b] & QR_MM_DATA) << b;
        return bits;
    }
    // Module b in byte b of one word, read at once where the machine stores it so.
    std::uint64_t flags = 0;
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(&flags, modules, sizeof flags);
    else
        for (int b = 0; b < 8; ++b)
            flags |= static_cast<std::uint64_t>(modules[b]) << (8 * b);
    flags &= 0x0101010101010101 * QR_MM_DATA;
    // The multiplication gathers bit 8b into bit 56 + b.
    return (flags * 0x0102040810204080) >> 56;
}

} // namespace

// Packs the unmasked data bits into lines once, so each mask is a few word
// operations per line; the function modules' lines come with the version's layout.
void QREncoder::qrPackMatrix()
{
    const int n = dimension();
    for (int i = 0; i < n; ++i) {
        datarows[i] = QRBitLine{};
        for (int j = 0; j < n; j += 8)
            datarows[i].w[j >> 6] |= dataBits(&symbol[i][j], n - j < 8 ? n - j : 8) << (j & 63);
    }
    transposeLines(datarows, datacols, n);
}

// Penalty of the packed matrix under one mask; the same score qrSetMaskPattern
// followed by qrEvaluateMaskPattern gives.
int QREncoder::qrMaskPenalty(int mask)
{
    const int n = dimension();
    const int words = (n + 63) / 64; // the rest of each line stays light
    for (int i = 0; i < n; ++i) {
        const QRBitLine& rowMask = maskRows[mask][i % rowPeriod];
        const QRBitLine& colMask = maskCols[mask][i % columnPeriod];
        for (int w = 0; w < words; ++w) {
            darkrows[i].w[w] = funcdarkrows[i].w[w] | ((datarows[i].w[w] ^ rowMask.w[w]) & freerows[i].w[w]);
            darkcols[i].w[w] = funcdarkcols[i].w[w] | ((datacols[i].w[w] ^ colMask.w[w]) & freecols[i].w[w]);
        }
    }
    return qrpenalty::score(darkrows, darkcols, n);
}

void QREncoder::qrSelectMaskPattern()
{
    if (symbolInput.mask >= 0) {
        qrSetMaskPattern(symbolInput.mask);
        return;
    }
    qrPackMatrix();
    int best = 0;
    int bestPenalty = -1;
    for (int mask = 0; mask < QR_MPT_MAX; ++mask) {
        const int penalty = qrMaskPenalty(mask);
        if (bestPenalty == -1 || penalty < bestPenalty) {
            best = mask;
            bestPenalty = penalty;
        }
    }
    FMasktypeR = best;
    qrSetMaskPattern(best);
}

void QREncoder::qrFillFormatInfo()
{
    const int n = dimension();
    auto setDark = [&](const COORD& pos) { symbol[(pos.ypos + n) % n][(pos.xpos + n) % n] |= QR_MM_BLACK; };

    const std::uint32_t format = formatWord(symbolInput.level, FMasktypeR);
    for (const auto& copy : fmtinfopos)
        for (int j = 0; j < QR_FIN_MAX; ++j)
            if ((format >> j) & 1)
                setDark(copy[j]);
    setDark(fmtblackpos);

    if (verinfo[symbolInput.version] == -1)
        return;
    for (const auto& copy : verinfopos)
        for (int j = 0; j < QR_VIN_MAX; ++j)
            if ((verinfo[symbolInput.version] >> j) & 1)
                setDark(copy[j]);
}
