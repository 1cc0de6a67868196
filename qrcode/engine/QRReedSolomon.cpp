// Reed-Solomon error-correction codewords over GF(2^8) (polynomial 0x11D) and
// the interleaving of data and error-correction blocks.
#include "qrcode/engine/QREncoder.h"

#include <algorithm>
#include <array>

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

// The division register: byte j, the coefficient of x^(e-1-j), in bits 8 (j mod 8) of
// word j div 8, so shifting it by one coefficient is a few word shifts.
constexpr int ecWords = QR_ECB_MAX / 8;
using ECRegister = std::array<std::uint64_t, ecWords>;

// The remainder of data(x) * x^e divided by the generator of degree e, highest
// coefficient first, into ec[0..e-1]. The products are zero beyond e, so the bytes of
// the register beyond it stay zero.
void computeBlock(const std::uint8_t* data, int k, const std::uint64_t (*products)[ecWords], int e,
                  std::uint8_t* ec)
{
    ECRegister reg{};
    for (int i = 0; i < k; ++i) {
        const std::uint64_t* p = products[data[i] ^ (reg[0] & 0xFF)];
        // Drop the leading coefficient, shift the rest up and add t times the generator.
        for (int w = 0; w < ecWords; ++w)
            reg[w] = ((reg[w] >> 8) | (w + 1 < ecWords ? reg[w + 1] << 56 : 0)) ^ p[w];
    }
    for (int j = 0; j < e; ++j)
        ec[j] = static_cast<std::uint8_t>(reg[j / 8] >> (8 * (j % 8)));
}

} // namespace

const std::array<std::uint8_t, 256> QREncoder::exp2fac = expTable;
const std::array<std::uint8_t, 256> QREncoder::fac2exp = logTable;
const std::array<std::array<std::uint8_t, QR_RSW_MAX>, QR_RSW_MAX + 1> QREncoder::gftable = generators;

// Row t holds t times each generator coefficient, as field elements, in the register's
// byte order, and zeros from coefficient e on; row 0 is all zero.
void QREncoder::qrMakeGeneratorProducts(int e)
{
    const std::uint8_t* gen = generators[e].data();
    for (int t = 0; t < 256; ++t) {
        ECRegister row{};
        for (int j = 0; t != 0 && j < e; ++j)
            row[j / 8] |= std::uint64_t{expTwice[gen[j] + logTable[t]]} << (8 * (j % 8));
        std::copy(row.begin(), row.end(), generatorProducts[t]);
    }
    productsDegree = e;
}

void QREncoder::qrComputeECWord()
{
    const QR_ECLEVEL& ecl = vertable[symbolInput.version].ecl[symbolInput.level];
    const std::uint8_t* data = dataword;
    std::uint8_t* ec = ecword;
    for (int kind = 0; kind < ecl.nrsb; ++kind) {
        const QR_RSBLOCK& rsb = ecl.rsb[kind];
        const int k = rsb.datawords;
        const int e = rsb.totalwords - rsb.datawords;
        if (productsDegree != e)
            qrMakeGeneratorProducts(e);
        for (int block = 0; block < rsb.rsbnum; ++block) {
            computeBlock(data, k, generatorProducts, e, ec);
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
