#pragma once
// Shared helpers for the QR engine tests, and the one way they reach its internals.
#include "qrcode/engine/QREncoder.h"
#include "tests/support/QrDecode.h"

#include <memory>
#include <string>
#include <vector>

using qrengine::COORD;
using qrengine::E8;
using qrengine::EA;
using qrengine::EK;
using qrengine::EN;
using qrengine::NAV;

// The encoder with its steps, work areas and tables in reach, so each step can be
// driven and checked alone.
class EngineTestAccess : public QREncoder {
public:
    using QREncoder::FEmodeR;
    using QREncoder::symbolInput;
    using QREncoder::FMasktypeR;

    using QREncoder::codeword;
    using QREncoder::dataword;
    using QREncoder::ecword;
    using QREncoder::srclen;
    using QREncoder::symbol;
    using QREncoder::vertable;
    using QREncoder::xpos;
    using QREncoder::ypos;

    using QREncoder::alnumtable;
    using QREncoder::charclass;
    using QREncoder::exp2fac;
    using QREncoder::fac2exp;
    using QREncoder::fmtinfopos;
    using QREncoder::gftable;
    using QREncoder::verinfo;

    using QREncoder::CharClassOf;
    using QREncoder::qrComputeECWord;
    using QREncoder::qrEncodeDataWordA;
    using QREncoder::qrEncodeDataWordM;
    using QREncoder::qrEvaluateMaskPattern;
    using QREncoder::qrFillCodeWord;
    using QREncoder::qrFillFormatInfo;
    using QREncoder::qrFillFunctionPattern;
    using QREncoder::qrGetEncodedLength;
    using QREncoder::qrGetSourceRegion;
    using QREncoder::qrInitPosition;
    using QREncoder::qrMakeCodeWord;
    using QREncoder::qrNextPosition;
    using QREncoder::qrSetMaskPattern;
};

// The encoder's work areas are large; keep them off the stack.
inline std::unique_ptr<EngineTestAccess> makeEncoder(int version, int level, int mode = -1, int mask = -1)
{
    auto encoder = std::make_unique<EngineTestAccess>();
    encoder->symbolInput.version = version;
    encoder->symbolInput.level = level;
    encoder->symbolInput.mode = encoder->FEmodeR = mode;
    encoder->symbolInput.mask = encoder->FMasktypeR = mask;
    return encoder;
}

inline void load(QREncoder& encoder, const std::string& bytes)
{
    encoder.setSource(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

inline std::vector<std::uint8_t> datawords(const EngineTestAccess& encoder)
{
    const int n = encoder.vertable[encoder.symbolInput.version].ecl[encoder.symbolInput.level].datawords;
    return {encoder.dataword, encoder.dataword + n};
}

// Three pixels per module: ZXing-cpp 1.4 misses some version 40 symbols drawn at two.
inline std::vector<DecodedQr> decode(const QREncoder& encoder)
{
    return decodeModules(
        encoder.dimension(), [&](int row, int column) { return encoder.isBlack(row, column); }, 3);
}
