/*
 * Checks and stores a symbol's inputs, runs the chain that turns the source into a masked matrix,
 * and tries data for size without building a matrix. Encoding works on the stored inputs and
 * source bytes, so both have to be set first. A trial puts its own bytes into the shared source
 * area, so the source must be set again before the next qrEncodeSymbol.
 */
#include "qrcode/engine/QREncoder.h"

#include <cstring>

namespace {

bool within(int value, int low, int high)
{
    return value >= low && value <= high;
}

bool valid(const QRSymbolInput& in)
{
    return within(in.version, 1, QR_VER_MAX) && within(in.level, 0, QR_ECL_MAX - 1) &&
           within(in.mode, -1, QR_EM_MAX - 1) && within(in.mask, -1, QR_MPT_MAX - 1) &&
           within(in.series, qrSingle, qrPlus) && within(in.count, 1, QR_PLS_MAX) && within(in.parity, 0, 255) &&
           within(in.number, 1, QR_PLS_MAX);
}

} // namespace

QREncoder::QREncoder()
{
    initvertable();
}

bool QREncoder::setInput(const QRSymbolInput& value)
{
    if (!valid(value))
        return false;
    symbolInput = value;
    return true;
}

bool QREncoder::setEmode(int emode)
{
    if (!within(emode, -1, QR_EM_MAX - 1))
        return false;
    symbolInput.mode = FEmodeR = emode;
    return true;
}

bool QREncoder::setMasktype(int masktype)
{
    if (!within(masktype, -1, QR_MPT_MAX - 1))
        return false;
    symbolInput.mask = FMasktypeR = masktype;
    return true;
}

bool QREncoder::setSource(const std::uint8_t* data, int len)
{
    if (len < 0 || len > QR_SRC_MAX)
        return false;
    // A null pointer with length 0 is accepted this way; memcpy would not allow it.
    if (len > 0)
        std::memcpy(source, data, static_cast<std::size_t>(len));
    srclen = len;
    return true;
}

bool QREncoder::qrEncodeSymbol()
{
    const bool encoded = symbolInput.mode == -1 ? qrEncodeDataWordA() : qrEncodeDataWordM();
    if (!encoded)
        return false;
    // Order matters from here: qrFillFunctionPattern clears the matrix before codeword bits are
    // ORed in, and the format word needs the mask in force, which automatic selection sets.
    qrComputeECWord();
    qrMakeCodeWord();
    qrFillFunctionPattern();
    qrFillCodeWord();
    qrSelectMaskPattern();
    qrFillFormatInfo();
    return true;
}

QRFit QREncoder::fits(const std::uint8_t* data, int len, const QRSymbolInput& with)
{
    if (!valid(with))
        return QRFit::BadInput;
    if (!setSource(data, len))
        return QRFit::TooLong;
    const QRSymbolInput kept = symbolInput;
    const int keptEmodeR = FEmodeR;
    symbolInput = with;

    QRFit fit = QRFit::Fits;
    if (symbolInput.mode == -1) {
        // Every byte has a mode, so automatic segmentation fails on size alone.
        if (!qrEncodeDataWordA())
            fit = QRFit::TooLong;
    } else {
        // qrEncodeDataWordM reports only true or false, so the length is compared first to tell
        // excess size from a byte the mode cannot carry.
        qrInitDataWord();
        if (qrGetEncodedLength(symbolInput.mode, srclen) > qrRemainedDataBits())
            fit = QRFit::TooLong;
        else if (!qrEncodeDataWordM())
            fit = QRFit::ModeRefuses;
    }
    symbolInput = kept;
    FEmodeR = keptEmodeR;
    return fit;
}

int QREncoder::strongestLevel(const std::uint8_t* data, int len, QRSymbolInput with)
{
    // with is a copy, so its level can count down freely; input that is out of range also ends in
    // -1.
    for (with.level = QR_ECL_H; with.level >= QR_ECL_L; --with.level)
        if (fits(data, len, with) == QRFit::Fits)
            return with.level;
    return -1;
}
