// TQRCode driven by random sequences of setters and paints.
// Oracle: no exception escapes; after a paint the series is consistent (Count within
// 1..Len, Mode qrSingle exactly for one symbol and qrPlus beyond the structured-append
// limit, offsets rising from 0 to Len, the parity of the data); and the first symbol
// drawn decodes with ZXing-cpp to its share of the data, level and series position.
#include "qrcode/component/TQRCode.h"

#include "fuzz/FuzzOracle.h"
#include "tests/support/QrDecodeImage.h"

#include <QGuiApplication>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace {

struct ColourPair {
    QColor symbol, back;
};
// Dark on light, so that every pair leaves a readable symbol.
const std::array<ColourPair, 3> kColours = {{{Qt::black, Qt::white},
                                             {QColor(0, 0, 96), QColor(255, 255, 200)},
                                             {QColor(0, 80, 0), QColor(230, 230, 230)}}};

void applyRandomSetter(TQRCode& qr, FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 21)) {
    case 0: {
        const std::string code = input.ConsumeRandomLengthString(400);
        qr.SetCode(QByteArray(code.data(), static_cast<qsizetype>(code.size())));
        break;
    }
    case 1: qr.SetBinaryOperation(input.ConsumeBool()); break;
    case 2: qr.SetCount(input.ConsumeIntegralInRange(-1, 40)); break;
    case 3: qr.SetMode(static_cast<TQRMode>(input.ConsumeIntegralInRange(0, 3))); break;
    case 4: qr.SetColumn(input.ConsumeIntegralInRange(-1, 20)); break;
    case 5: qr.SetVersion(input.ConsumeIntegralInRange(-1, 41)); break;
    case 6: qr.SetEclevel(input.ConsumeIntegralInRange(-1, 4)); break;
    case 7: qr.SetEmode(input.ConsumeIntegralInRange(-2, 4)); break;
    case 8: qr.SetMasktype(input.ConsumeIntegralInRange(-2, 8)); break;
    case 9: qr.SetPxmag(input.ConsumeIntegralInRange(0, 3)); break;
    case 10: qr.SetMatch(input.ConsumeBool()); break;
    case 11: qr.SetSymbolLeft(input.ConsumeIntegralInRange(-8, 16)); break;
    case 12: qr.SetSymbolTop(input.ConsumeIntegralInRange(-8, 16)); break;
    case 13: {
        const int space = input.ConsumeIntegralInRange(0, 16);
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: qr.SetSymbolSpaceUp(space); break;
        case 1: qr.SetSymbolSpaceDown(space); break;
        case 2: qr.SetSymbolSpaceLeft(space); break;
        default: qr.SetSymbolSpaceRight(space); break;
        }
        break;
    }
    case 14: {
        const QString text = QString::fromUtf8(input.ConsumeRandomLengthString(20));
        const auto location = static_cast<TLocation>(input.ConsumeIntegralInRange(0, 2));
        if (input.ConsumeBool()) {
            qr.SetCommentUp(text);
            qr.SetCommentUpLoc(location);
        } else {
            qr.SetCommentDown(text);
            qr.SetCommentDownLoc(location);
        }
        break;
    }
    case 15: qr.SetNumbering(static_cast<TNumbering>(input.ConsumeIntegralInRange(0, 4))); break;
    case 16: qr.SetAutoVersion(input.ConsumeBool()); break;
    case 17: qr.SetTransparent(input.ConsumeBool()); break;
    case 18: qr.SetSymbolEnabled(input.ConsumeBool()); break;
    case 19: qr.SetClearOption(input.ConsumeBool()); break;
    case 20: {
        const ColourPair& colours = kColours[input.ConsumeIntegralInRange<std::size_t>(0, kColours.size() - 1)];
        qr.SetSymbolColor(colours.symbol);
        qr.SetBackColor(colours.back);
        break;
    }
    default: qr.SetSymbolDebug(input.ConsumeBool()); break;
    }
}

void checkSeries(const TQRCode& qr)
{
    const int len = qr.Len();
    const int count = qr.Count();
    fuzzCheck(len == qr.Data().size(), "Len is not the size of the data");
    fuzzCheck(count >= 1 && count <= std::max(len, 1) && count <= QR_PLS_MAX, "Count " + std::to_string(count)
                                                                                  + " for Len " + std::to_string(len));
    fuzzCheck((count == 1) == (qr.Mode() == qrSingle), "Mode does not match Count " + std::to_string(count));
    fuzzCheck(count <= QR_CNN_MAX || qr.Mode() == qrPlus, "structured append past its symbol limit");
    fuzzCheck(qr.GetOffset(0) == 0 && qr.GetOffset(count) == len, "offsets do not span the data");
    for (int k = 1; k <= count && len > 0; ++k)
        fuzzCheck(qr.GetOffset(k) > qr.GetOffset(k - 1), "offset " + std::to_string(k) + " does not rise");
    try {
        qr.GetOffset(count + 1);
        fuzzFail("GetOffset past Count answered");
    } catch (const EQRRangeError&) {
    }
    if (qr.Mode() == qrConnect) {
        std::uint8_t parity = 0;
        for (const char byte : qr.Data())
            parity ^= static_cast<std::uint8_t>(byte);
        fuzzCheck(qr.Parity() == parity, "parity is not the XOR of the data");
    }
}

// The first symbol's cell decodes to the first share of the data, when the picture
// holds it whole and nothing may have been drawn over it.
void checkFirstSymbol(const TQRCode& qr)
{
    const int x = qr.SymbolLeft() + qr.SymbolSpaceLeft();
    const int y = qr.SymbolTop() + qr.SymbolSpaceUp();
    const int side = qr.SymbolWidth();
    const QImage& image = qr.Image();
    const bool whole = x >= 0 && y >= 0 && x + side <= image.width() && y + side <= image.height();
    // Comments of a second row may reach up into the first.
    const bool oneRow = qr.Count() <= qr.Column();
    if (!qr.SymbolDisped() || qr.SymbolDebug() || qr.Transparent() || !whole || !oneRow)
        return;

    const QByteArray share = qr.Data().left(qr.GetOffset(1));
    // Modules of at least three pixels, as a scanner would see them (two-pixel modules of a
    // version 40 symbol are too fine for the decoder).
    const int scale = std::max(1, (3 + qr.Pxmag() - 1) / qr.Pxmag());
    const auto decoded = decodeImage(image.copy(x, y, side, side).scaled(side * scale, side * scale));
    fuzzCheck(decoded.size() == 1, "first symbol decodes to " + std::to_string(decoded.size()) + " symbols");
    fuzzCheck(decoded[0].bytes == share.toStdString(), "first symbol holds other bytes than its share");
    fuzzCheck(decoded[0].ecLevel == std::string(1, "LMQH"[qr.Eclevel()]), "first symbol at another level");
    if (qr.Mode() == qrConnect)
        fuzzCheck(decoded[0].sequenceIndex == 0 && decoded[0].sequenceSize == qr.Count(),
                  "first symbol has the wrong series position or size");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comments are measured and drawn with fonts, which need the application object.
    static auto* application = new QGuiApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    auto qr = std::make_unique<TQRCode>();
    QFont font = qr->ComFont();
    font.setPixelSize(10);
    qr->SetComFont(font);
    for (int step = 0; step < 12 && input.remaining_bytes() > 0; ++step)
        applyRandomSetter(*qr, input);

    qr->RepaintSymbol();
    if (qr->SymbolEnabled()) {
        checkSeries(*qr);
        checkFirstSymbol(*qr);
    }
    return 0;
}
