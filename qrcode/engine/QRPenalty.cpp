#include "qrcode/engine/QRPenalty.h"

namespace qrpenalty {

int darkProportion(int dark, int n)
{
    const int percent = dark * 100 / (n * n);
    const int distance = percent >= 50 ? percent - 50 : 50 - percent;
    return 10 * (distance / 5);
}

namespace {

// The score on lines of W words, enough for n modules.
template <int W>
int scoreIn(const QRBitLine* rows, const QRBitLine* cols, int n)
{
    int total = 0;
    int dark = 0;
    QRBits<W> previous, previousSame;
    for (int i = 0; i < n; ++i) {
        const QRBits<W> row = rows[i].head<W>();
        const QRBits<W> col = cols[i].head<W>();
        const QRBits<W> rowSame = sameAsNext(row, n);
        total += runsOf(rowSame) + runsOf(sameAsNext(col, n)) + finderLike(row) + finderLike(col);
        if (i > 0)
            total += blocksOf(previous, row, previousSame, rowSame);
        dark += row.count();
        previous = row;
        previousSame = rowSame;
    }
    return total + darkProportion(dark, n);
}

int scoreAnyWidth(const QRBitLine* rows, const QRBitLine* cols, int n)
{
    if (n <= 64)
        return scoreIn<1>(rows, cols, n);
    if (n <= 128)
        return scoreIn<2>(rows, cols, n);
    return scoreIn<3>(rows, cols, n);
}

#if defined(__x86_64__) || defined(__i386__)
// The x86-64 baseline has no bit-count instruction, and counting without it makes
// mask selection several times slower; nearly every processor since 2008 has it.
// Flattened: every rule is compiled into this copy, so all its counts use it.
[[gnu::target("popcnt"), gnu::flatten]] int scoreWithPopcnt(const QRBitLine* rows, const QRBitLine* cols, int n)
{
    return scoreAnyWidth(rows, cols, n);
}

bool hasPopcnt()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt");
}
#endif

} // namespace

int score(const QRBitLine* rows, const QRBitLine* cols, int n)
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool popcnt = hasPopcnt();
    if (popcnt)
        return scoreWithPopcnt(rows, cols, n);
#endif
    return scoreAnyWidth(rows, cols, n);
}

} // namespace qrpenalty
