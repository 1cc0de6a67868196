#include "QRPenalty.h"

namespace qrpenalty {

int runs(const QRBitLine& line, int n)
{
    // same bit k: modules k and k + 1 match; window bit k: modules k..k+4 all match.
    const QRBitLine same = ~(line ^ (line >> 1)) & QRBitLine::firstBits(n - 1);
    const QRBitLine window = same & (same >> 1) & (same >> 2) & (same >> 3);
    const int runStarts = (window & ~(window << 1)).count();
    // A run of L >= 5 has L - 4 windows and costs (L - 4) + 2.
    return window.count() + 2 * runStarts;
}

int blocks(const QRBitLine& a, const QRBitLine& b, int n)
{
    const QRBitLine same = ~(a ^ b) & ~(a ^ (a >> 1)) & ~(b ^ (b >> 1)) & QRBitLine::firstBits(n - 1);
    return 3 * same.count();
}

int finderLike(const QRBitLine& line)
{
    // Bits beyond the line are 0, so the far edge reads light; << shifts in a light
    // module before the near edge.
    const QRBitLine found = ~(line << 1) & line & ~(line >> 1) & (line >> 2) & (line >> 3) & (line >> 4) &
                            ~(line >> 5) & (line >> 6) & ~(line >> 7);
    return 40 * found.count();
}

int darkProportion(int dark, int n)
{
    const int percent = dark * 100 / (n * n);
    const int distance = percent >= 50 ? percent - 50 : 50 - percent;
    return 10 * (distance / 5);
}

int score(const QRBitLine* rows, const QRBitLine* cols, int n)
{
    int total = 0;
    int dark = 0;
    for (int i = 0; i < n; ++i) {
        total += runs(rows[i], n) + runs(cols[i], n) + finderLike(rows[i]) + finderLike(cols[i]);
        dark += rows[i].count();
    }
    for (int i = 0; i + 1 < n; ++i)
        total += blocks(rows[i], rows[i + 1], n);
    return total + darkProportion(dark, n);
}

} // namespace qrpenalty
