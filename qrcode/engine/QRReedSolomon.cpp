// Reed-Solomon error-correction codewords over GF(2^8) (polynomial 0x11D) and
// the interleaving of data and error-correction blocks.
#include "qrcode/engine/QREncoder.h"

#include <array>
#include <cstring>

namespace {

constexpr int primitivePolynomial = 0x11D;

constexpr std::array<std::uint8_t, 256> makeExp()
{
    std::array<std::uint8_t, 256> table{};
    int x = 1;
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<std::uint8_t>(x);
        x <<= 1;
        if (x & 0x100)
            x ^= primitivePolynomial;
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> expTable = makeExp();

constexpr std::array<std::uint8_t, 256> makeLog()
{
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 255; ++i)
        table[expTable[i]] = static_cast<std::uint8_t>(i);
    return table;
}
constexpr std::array<std::uint8_t, 256> logTable = makeLog();

// Error-correction codeword counts per block that occur in some version and level.
constexpr bool isTabulatedDegree(int e)
{
    return e == 7 || e == 10 || e == 13 || e == 15 || e == 16 || e == 17 || e == 18 || (e >= 20 && e % 2 == 0);
}

// Row e: (x - a^0)(x - a^1)...(x - a^(e-1)) without the leading 1, coefficients of
// x^(e-1) down to x^0 as exponents of a.
constexpr std::array<std::array<std::uint8_t, QR_RSW_MAX>, QR_RSW_MAX + 1> makeGenerators()
{
    std::array<std::array<std::uint8_t, QR_RSW_MAX>, QR_RSW_MAX + 1> table{};
    for (int e = 1; e <= QR_RSW_MAX; ++e) {
        if (!isTabulatedDegree(e))
            continue;
        // coeff[k] is the coefficient of x^k, as a field element.
        std::array<int, QR_RSW_MAX + 1> coeff{};
        coeff[0] = 1;
        for (int root = 0; root < e; ++root) {
            // Multiply by (x + a^root).
            for (int k = root + 1; k >= 0; --k) {
                const int shifted = k > 0 ? coeff[k - 1] : 0;
                const int scaled = coeff[k] ? expTable[(logTable[coeff[k]] + root) % 255] : 0;
                coeff[k] = shifted ^ scaled;
            }
        }
        for (int j = 0; j < e; ++j)
            table[e][j] = logTable[coeff[e - 1 - j]];
    }
    return table;
}
constexpr auto generators = makeGenerators();

// Antilogarithms over two periods, so exponent sums need no reduction.
constexpr std::array<std::uint8_t, 512> makeExpTwice()
{
    std::array<std::uint8_t, 512> table{};
    for (int i = 0; i < 512; ++i)
        table[i] = expTable[i % 255];
    return table;
}
constexpr std::array<std::uint8_t, 512> expTwice = makeExpTwice();

// Leaves in reg[0..e-1] the remainder of data(x) * x^e divided by the generator of
// degree e, highest coefficient first; reg must start cleared.
void computeBlock(const std::uint8_t* data, int k, int e, std::uint8_t* reg)
{
    const std::uint8_t* gen = generators[e].data();
    for (int i = 0; i < k; ++i) {
        const std::uint8_t t = data[i] ^ reg[0];
        if (t) {
            // Shift by one and add t * generator in the same pass.
            const int a = logTable[t];
            for (int j = 0; j < e - 1; ++j)
                reg[j] = reg[j + 1] ^ expTwice[gen[j] + a];
            reg[e - 1] = expTwice[gen[e - 1] + a];
        } else {
            std::memmove(reg, reg + 1, static_cast<std::size_t>(e - 1));
            reg[e - 1] = 0;
        }
    }
}

} // namespace

const std::array<std::uint8_t, 256> QREncoder::exp2fac = expTable;
const std::array<std::uint8_t, 256> QREncoder::fac2exp = logTable;
const std::array<std::array<std::uint8_t, QR_RSW_MAX>, QR_RSW_MAX + 1> QREncoder::gftable = generators;

void QREncoder::qrComputeECWord()
{
    const QR_ECLEVEL& ecl = vertable[symbolInput.version].ecl[symbolInput.level];
    const std::uint8_t* data = dataword;
    std::uint8_t* ec = ecword;
    for (int kind = 0; kind < ecl.nrsb; ++kind) {
        const QR_RSBLOCK& rsb = ecl.rsb[kind];
        const int k = rsb.datawords;
        const int e = rsb.totalwords - rsb.datawords;
        for (int block = 0; block < rsb.rsbnum; ++block) {
            std::memset(rswork, 0, sizeof rswork);
            computeBlock(data, k, e, rswork);
            std::memcpy(ec, rswork, static_cast<std::size_t>(e));
            data += k;
            ec += e;
        }
    }
}

void QREncoder::qrMakeCodeWord()
{
    const QR_ECLEVEL& ecl = vertable[symbolInput.version].ecl[symbolInput.level];
    const QR_RSBLOCK& last = ecl.rsb[ecl.nrsb - 1];
    const int ecwlen = last.totalwords - last.datawords;

    constexpr int maxBlocks = 81; // version 40-H
    int blockStart[maxBlocks];
    int blockLen[maxBlocks];
    int blocks = 0;
    for (int kind = 0, start = 0; kind < ecl.nrsb; ++kind)
        for (int b = 0; b < ecl.rsb[kind].rsbnum; ++b, ++blocks) {
            blockStart[blocks] = start;
            blockLen[blocks] = ecl.rsb[kind].datawords;
            start += ecl.rsb[kind].datawords;
        }

    int out = 0;
    for (int i = 0; i < last.datawords; ++i)
        for (int b = 0; b < blocks; ++b)
            if (i < blockLen[b])
                codeword[out++] = dataword[blockStart[b] + i];
    for (int i = 0; i < ecwlen; ++i)
        for (int b = 0; b < blocks; ++b)
            codeword[out++] = ecword[b * ecwlen + i];
}
