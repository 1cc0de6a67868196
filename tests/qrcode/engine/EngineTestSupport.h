#pragma once
// Shared helpers for the QR engine tests.
#include "qrcode/engine/QREncoder.h"
#include "tests/support/QrDecode.h"

#include <memory>
#include <string>
#include <vector>

// The encoder's work areas are large; keep them off the stack.
inline std::unique_ptr<QREncoder> makeEncoder(int version, int level, int mode = -1, int mask = -1)
{
    auto encoder = std::make_unique<QREncoder>();
    encoder->FVersion = version;
    encoder->FEclevel = level;
    encoder->FEmode = encoder->FEmodeR = mode;
    encoder->FMasktype = encoder->FMasktypeR = mask;
    return encoder;
}

inline void load(QREncoder& encoder, const std::string& bytes)
{
    encoder.setSource(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

inline std::vector<std::uint8_t> datawords(const QREncoder& encoder)
{
    const int n = encoder.vertable[encoder.FVersion].ecl[encoder.FEclevel].datawords;
    return {encoder.dataword, encoder.dataword + n};
}

// Three pixels per module: ZXing-cpp 1.4 misses some version 40 symbols drawn at two.
inline std::vector<DecodedQr> decode(const QREncoder& encoder)
{
    return decodeModules(
        encoder.dimension(), [&](int row, int column) { return encoder.isBlack(row, column); }, 3);
}
