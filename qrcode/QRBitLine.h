#pragma once
// One row or column of a QR matrix as a bit set: bit k is module k (k < 192).
// Shifts move towards lower (>>) or higher (<<) module indices, filling with 0.
#include <bit>
#include <cstdint>

struct QRBitLine {
    static constexpr int Words = 3;
    std::uint64_t w[Words] = {};

    void set(int k) { w[k >> 6] |= std::uint64_t{1} << (k & 63); }
    bool test(int k) const { return (w[k >> 6] >> (k & 63)) & 1; }

    // Bits 0..n-1 set.
    static QRBitLine firstBits(int n)
    {
        QRBitLine r;
        for (int i = 0; i < Words; ++i) {
            const int left = n - 64 * i;
            r.w[i] = left >= 64 ? ~std::uint64_t{0} : left <= 0 ? 0 : (std::uint64_t{1} << left) - 1;
        }
        return r;
    }

    // Bit k of the result is bit k + s of this line (0 < s < 64).
    QRBitLine operator>>(int s) const
    {
        return {{(w[0] >> s) | (w[1] << (64 - s)), (w[1] >> s) | (w[2] << (64 - s)), w[2] >> s}};
    }
    // Bit k of the result is bit k - s of this line (0 < s < 64).
    QRBitLine operator<<(int s) const
    {
        return {{w[0] << s, (w[1] << s) | (w[0] >> (64 - s)), (w[2] << s) | (w[1] >> (64 - s))}};
    }
    QRBitLine operator&(const QRBitLine& o) const { return {{w[0] & o.w[0], w[1] & o.w[1], w[2] & o.w[2]}}; }
    QRBitLine operator|(const QRBitLine& o) const { return {{w[0] | o.w[0], w[1] | o.w[1], w[2] | o.w[2]}}; }
    QRBitLine operator^(const QRBitLine& o) const { return {{w[0] ^ o.w[0], w[1] ^ o.w[1], w[2] ^ o.w[2]}}; }
    QRBitLine operator~() const { return {{~w[0], ~w[1], ~w[2]}}; }

    int count() const { return std::popcount(w[0]) + std::popcount(w[1]) + std::popcount(w[2]); }
};
