#include "qrcode/engine/QREncoder.h"

#include <cstring>

QREncoder::QREncoder()
{
    initvertable();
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
    const int encoded = FEmode == -1 ? qrEncodeDataWordA() : qrEncodeDataWordM();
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
