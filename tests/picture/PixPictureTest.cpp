// The picture as saved to print and send: enlarged module for module, read back with ZXing.
#include "picture/PixPicture.h"
#include "tests/support/QrDecodeImage.h"

#include <gtest/gtest.h>

namespace {

struct PrintableCase {
    const char* name;
    int bytes;        // of the code
    int modules;      // across, with the quiet zone
    int modulePixels; // in the printable picture
};

class PrintablePictureTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintablePictureTest, KeepsModulesQuietZoneAndColoursAtAPrintableSize)
{
    const PrintableCase& c = GetParam();
    const QByteArray code(c.bytes, 'A');
    const QColor dark(0x80, 0, 0);
    const QColor light(0xFF, 0xFF, 0xC0);
    const QImage picture = RenderPixPicture(code, dark, light);
    ASSERT_EQ(picture.width(), c.modules * 3);

    const QImage printable = PrintablePixPicture(picture);
    EXPECT_EQ(printable.size(), QSize(c.modules, c.modules) * c.modulePixels);
    EXPECT_GE(printable.width(), 512);
    for (int y = 0; y < c.modules; ++y)
        for (int x = 0; x < c.modules; ++x)
            for (const QPoint corner : {QPoint(0, 0), QPoint(c.modulePixels - 1, c.modulePixels - 1)})
                ASSERT_EQ(printable.pixelColor(QPoint(x, y) * c.modulePixels + corner), picture.pixelColor(x * 3, y * 3))
                    << "module " << x << "," << y;

    const SymbolPicture symbol = PixSymbolPicture(printable);
    EXPECT_EQ(symbol.pxmag, c.modulePixels);
    EXPECT_EQ(symbol.symbolColor, dark);
    EXPECT_EQ(symbol.backColor, light);
    const auto decoded = decodeImage(printable);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].bytes, code.toStdString());
}

// Version 1 needs 18 pixels a module to reach 512; from version 7 on, 10 are enough.
INSTANTIATE_TEST_SUITE_P(Versions, PrintablePictureTest,
                         ::testing::Values(PrintableCase{"Version1", 10, 29, 18}, PrintableCase{"Version7", 137, 53, 10},
                                           PrintableCase{"Version11", 300, 69, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
