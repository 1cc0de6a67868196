#pragma once
// Mask penalty rules over bit-packed lines of dark modules (bit k = module k of
// a row or column of n modules; bits from n on are light).
#include "qrcode/engine/QRBitLine.h"

namespace qrpenalty {

// Bit k set where modules k and k + 1 have the same colour (k < n - 1); runs and
// blocks both start from it, so the score computes it once per line.
template <int W>
QRBits<W> sameAsNext(const QRBits<W>& line, int n)
{
    return ~(line ^ (line >> 1)) & QRBits<W>::firstBits(n - 1);
}

// N1 from a line's sameAsNext bits: each run of five or more same-coloured modules
// costs 3 + (length - 5).
template <int W>
int runsOf(const QRBits<W>& same)
{
    const QRBits<W> pairs = same & (same >> 1);     // modules k..k+2 match
    const QRBits<W> window = pairs & (pairs >> 2); // modules k..k+4 match
    const int runStarts = (window & ~(window << 1)).count();
    // A run of L >= 5 has L - 4 windows and costs (L - 4) + 2.
    return window.count() + 2 * runStarts;
}

template <int W>
int runs(const QRBits<W>& line, int n)
{
    return runsOf(sameAsNext(line, n));
}

// N2 from the adjacent lines a and b and their sameAsNext bits: 3 for each 2x2 block
// of one colour spanning them.
template <int W>
int blocksOf(const QRBits<W>& a, const QRBits<W>& b, const QRBits<W>& sameA, const QRBits<W>& sameB)
{
    return 3 * (~(a ^ b) & sameA & sameB).count();
}

template <int W>
int blocks(const QRBits<W>& a, const QRBits<W>& b, int n)
{
    return blocksOf(a, b, sameAsNext(a, n), sameAsNext(b, n));
}

// N3: 40 for each dark-light-dark-dark-dark-light-dark with a light module or the
// edge directly on both sides.
template <int W>
int finderLike(const QRBits<W>& line)
{
    // Bits beyond the line are 0, so the far edge reads light; << shifts in a light
    // module before the near edge.
    const QRBits<W> found = ~(line << 1) & line & ~(line >> 1) & (line >> 2) & (line >> 3) & (line >> 4) &
                            ~(line >> 5) & (line >> 6) & ~(line >> 7);
    return 40 * found.count();
}

// N4: 10 for each full 5 % step the truncated dark percentage is away from 50 %.
int darkProportion(int dark, int n);

// Sum of the four rules over a matrix given both as rows and as columns.
int score(const QRBitLine* rows, const QRBitLine* cols, int n);

} // namespace qrpenalty
