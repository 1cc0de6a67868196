#pragma once
// One row or column of a QR matrix as a bit set of W 64-bit words: bit k is module k.
// Shifts move towards lower (>>) or higher (<<) module indices, filling with 0.
// Small symbols fit one or two words, so the penalty rules run on QRBits<1> or <2>.
#include <bit>
#include <cstdint>

template <int W>
struct QRBits {
    static constexpr int Words = W;
    std::uint64_t w[W] = {};

    constexpr void set(int k) { w[k >> 6] |= std::uint64_t{1} << (k & 63); }
    constexpr void reset(int k) { w[k >> 6] &= ~(std::uint64_t{1} << (k & 63)); }
    constexpr void setIf(int k, bool b) { w[k >> 6] |= std::uint64_t{b} << (k & 63); } // no branch on b
    constexpr bool test(int k) const { return (w[k >> 6] >> (k & 63)) & 1; }

    // Bits 0..n-1 set.
    static constexpr QRBits firstBits(int n)
    {
        QRBits r;
        for (int i = 0; i < W; ++i) {
            const int left = n - 64 * i;
            r.w[i] = left >= 64 ? ~std::uint64_t{0} : left <= 0 ? 0 : (std::uint64_t{1} << left) - 1;
        }
        return r;
    }

    // The first V words.
    template <int V>
    constexpr QRBits<V> head() const
    {
        QRBits<V> r;
        for (int i = 0; i < V; ++i)
            r.w[i] = w[i];
        return r;
    }

    // Bit k of the result is bit k + s of this line (0 < s < 64).
    constexpr QRBits operator>>(int s) const
    {
        QRBits r;
        for (int i = 0; i < W; ++i)
            r.w[i] = (w[i] >> s) | (i + 1 < W ? w[i + 1] << (64 - s) : 0);
        return r;
    }
    // Bit k of the result is bit k - s of this line (0 < s < 64).
    constexpr QRBits operator<<(int s) const
    {
        QRBits r;
        for (int i = 0; i < W; ++i)
            r.w[i] = (w[i] << s) | (i > 0 ? w[i - 1] >> (64 - s) : 0);
        return r;
    }
    constexpr QRBits operator&(const QRBits& o) const { return apply(o, [](auto a, auto b) { return a & b; }); }
    constexpr QRBits operator|(const QRBits& o) const { return apply(o, [](auto a, auto b) { return a | b; }); }
    constexpr QRBits operator^(const QRBits& o) const { return apply(o, [](auto a, auto b) { return a ^ b; }); }
    constexpr QRBits operator~() const { return apply(*this, [](auto a, auto) { return ~a; }); }

    constexpr int count() const
    {
        int c = 0;
        for (int i = 0; i < W; ++i)
            c += std::popcount(w[i]);
        return c;
    }

private:
    template <typename Op>
    constexpr QRBits apply(const QRBits& o, Op op) const
    {
        QRBits r;
        for (int i = 0; i < W; ++i)
            r.w[i] = op(w[i], o.w[i]);
        return r;
    }
};

// A line of the largest symbol (177 modules).
using QRBitLine = QRBits<3>;

// Transposes a 64 x 64 bit matrix in place: bit c of word r becomes bit r of word c.
// Swaps the off-diagonal halves, then quarters within each half, and so on.
constexpr void transpose64(std::uint64_t (&a)[64])
{
    std::uint64_t keep = 0x00000000FFFFFFFF;
    for (int s = 32; s != 0; s >>= 1, keep ^= keep << s)
        for (int k = 0; k < 64; k = ((k | s) + 1) & ~s) { // every k with bit s clear
            const std::uint64_t t = ((a[k] >> s) ^ a[k | s]) & keep;
            a[k] ^= t << s;
            a[k | s] ^= t;
        }
}

// The columns of an n x n bit matrix given by its rows, 64 x 64 blocks at a time.
inline void transposeLines(const QRBitLine* rows, QRBitLine* cols, int n)
{
    const int words = (n + 63) / 64;
    for (int rw = 0; rw < words; ++rw)
        for (int cw = 0; cw < words; ++cw) {
            std::uint64_t block[64];
            for (int r = 0; r < 64; ++r)
                block[r] = 64 * rw + r < n ? rows[64 * rw + r].w[cw] : 0;
            transpose64(block);
            for (int c = 0; c < 64 && 64 * cw + c < n; ++c)
                cols[64 * cw + c].w[rw] = block[c];
        }
}
