#include "qrcode/engine/QREncoder.h"

#include <cstring>

namespace {

bool within(int value, int low, int high)
{
    return value >= low && value <= high;
}

bool valid(const QRSymbolInput& in)
{
    return within(in.FVersion, 1, QR_VER_MAX) && within(in.FEclevel, 0, QR_ECL_MAX - 1) &&
           within(in.FEmode, -1, QR_EM_MAX - 1) && within(in.FMasktype, -1, QR_MPT_MAX - 1) &&
           within(in.FMode, qrSingle, qrPlus) && within(in.FCount, 1, QR_PLS_MAX) && within(in.FParity, 0, 255) &&
           within(in.icount, 1, QR_PLS_MAX);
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
    FInput = value;
    return true;
}

bool QREncoder::setEmode(int emode)
{
    if (!within(emode, -1, QR_EM_MAX - 1))
        return false;
    FInput.FEmode = FEmodeR = emode;
    return true;
}

bool QREncoder::setMasktype(int masktype)
{
    if (!within(masktype, -1, QR_MPT_MAX - 1))
        return false;
    FInput.FMasktype = FMasktypeR = masktype;
    return true;
}

bool QREncoder::setSource(const std::uint8_t* data, int len)
{
    if (len < 0 || len > QR_SRC_MAX)
        return false;
    if (len > 0)
        std::memcpy(source, data, static_cast<std::size_t>(len));
    srclen = len;
    return true;
}

int QREncoder::qrEncodeSymbol()
{
    const int encoded = FInput.FEmode == -1 ? qrEncodeDataWordA() : qrEncodeDataWordM();
    if (encoded < 0)
        return -1;
    qrComputeECWord();
    qrMakeCodeWord();
    qrFillFunctionPattern();
    qrFillCodeWord();
    qrSelectMaskPattern();
    qrFillFormatInfo();
    return 0;
}

QRFit QREncoder::fits(const std::uint8_t* data, int len, const QRSymbolInput& with)
{
    if (!valid(with))
        return QRFit::BadInput;
    if (!setSource(data, len))
        return QRFit::TooLong;
    const QRSymbolInput kept = FInput;
    const int keptEmodeR = FEmodeR;
    FInput = with;

    QRFit fit = QRFit::Fits;
    if (FInput.FEmode == -1) {
        // Every byte has a mode, so automatic segmentation fails on size alone.
        if (qrEncodeDataWordA() < 0)
            fit = QRFit::TooLong;
    } else {
        qrInitDataWord();
        if (qrGetEncodedLength(FInput.FEmode, srclen) > qrRemainedDataBits())
            fit = QRFit::TooLong;
        else if (qrEncodeDataWordM() < 0)
            fit = QRFit::ModeRefuses;
    }
    FInput = kept;
    FEmodeR = keptEmodeR;
    return fit;
}
