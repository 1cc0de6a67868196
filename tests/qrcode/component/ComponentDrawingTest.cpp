// TQRCode pictures: pixel geometry against the engine's matrix, decoding by ZXing-cpp,
// series layout, transparency and comment placement.
#include "tests/support/QrDecodeImage.h"
#include "tests/support/PrintTo.h"
#include "qrcode/component/TQRCode.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 137-byte payload mixing digits, capitals, lowercase letters and punctuation. It holds no
// tilde, and the tests below cut it by position: the first 17 bytes, the first 40 and the last 40,
// so a change in its length or its ends alters what they encode.
const QByteArray kPixCode =
    "00020126580014BR.GOV.BCB.PIX0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
    "5913Fulano de Tal6008BRASILIA62070503***63041D3D";

// QColor::rgb() gives a fully opaque value, so the comparison works on images whose pixels read
// back opaque. The point must lie inside the image, because QImage::pixel() has no defined result
// elsewhere.
bool hasColor(const QImage& image, int x, int y, const QColor& color)
{
    return image.pixel(x, y) == color.rgb();
}

// Every pixel of the symbol square (quiet zone included) has the colour its module asks for.
void expectModulesMatchMatrix(const TQRCode& qr, int left, int top)
{
    // The expected colours come from the matrix the encoder holds at the moment of the call. After
    // a series has been painted that is the matrix of one symbol, so left and top must point at
    // that same symbol, at the outer corner of its quiet zone.
    const QImage& image = qr.Image();
    const int m = qr.Pxmag();
    const int n = qr.Encoder().dimension();
    // Mismatches are counted and asserted once, because a shifted symbol would otherwise report
    // thousands of separate failures.
    int wrong = 0;
    for (int py = 0; py < (n + 8) * m; ++py)
        for (int px = 0; px < (n + 8) * m; ++px) {
            // Dividing before subtracting keeps the quotient from being negative. With m = 3,
            // pixels 0 to 11 give rows -4 to -1, the quiet zone, and pixel 12 gives row 0.
            const int row = py / m - 4;
            const int column = px / m - 4;
            const bool inside = row >= 0 && row < n && column >= 0 && column < n;
            // The test of inside comes first, so isBlack is not asked about quiet-zone positions,
            // whose row or column is negative or past the last module.
            const bool dark = inside && qr.Encoder().isBlack(row, column);
            wrong += !hasColor(image, left + px, top + py, dark ? qr.SymbolColor() : qr.BackColor());
        }
    EXPECT_EQ(wrong, 0);
}

struct GeometryCase {
    int version;
    int pxmag;
    QColor symbol;
    QColor back;
    // Expected edge of the square picture in pixels, (4 * version + 17 + 8) * pxmag, where the 8
    // is the quiet zone on both sides. Version 7 at 4 pixels gives (45 + 8) * 4 = 212.
    int side;
};

class Geometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, EveryModuleCoversItsOwnPixels)
{
    const GeometryCase& c = GetParam();
    TQRCode qr;
    qr.SetSymbolColor(c.symbol);
    qr.SetBackColor(c.back);
    qr.SetVersion(c.version);
    qr.SetPxmag(c.pxmag);
    // Seventeen bytes is the most version 1 takes at level L in byte mode, so the same text fits
    // each version in the table. It is set last, so the final paint sees all the other properties.
    qr.SetCode(kPixCode.left(std::min(int(kPixCode.size()), 17)));

    ASSERT_TRUE(qr.SymbolDisped());
    EXPECT_EQ(qr.Image().size(), QSize(c.side, c.side));
    EXPECT_EQ(qr.SymbolWidth(), c.side);
    EXPECT_EQ(qr.QuietZone(), 4 * c.pxmag);
    // RGB32 has no alpha, so its pixels read back opaque and can be compared with QColor::rgb()
    // directly.
    EXPECT_TRUE(qr.Image().format() == QImage::Format_RGB32);
    expectModulesMatchMatrix(qr, 0, 0);
}

// The colours keep clear of pure black and white in three of the four rows, so a paint that
// ignored SymbolColor or BackColor would fail there. The scales run from one pixel per module to
// 10, the largest SetPxmag accepts.
INSTANTIATE_TEST_SUITE_P(Drawing, Geometry,
                         testing::Values(GeometryCase{1, 3, Qt::black, Qt::white, 87},
                                         GeometryCase{2, 1, QColor(0x12, 0x34, 0x56), QColor(0xFE, 0xDC, 0xBA), 33},
                                         GeometryCase{7, 4, QColor(0x80, 0, 0), QColor(0xFF, 0xFF, 0xF0), 212},
                                         GeometryCase{40, 10, QColor(1, 2, 3), QColor(254, 253, 252), 1850}));

TEST(Drawing, FinderCornerAndFirstRunFallOnPixelEdges)
{
    // No code is set. SetPxmag alone triggers the paint, and the 87-pixel size asserted below is
    // version 1 at 3 pixels per module: (21 + 8) * 3.
    TQRCode qr;
    qr.SetPxmag(3);
    const QImage& image = qr.Image();
    ASSERT_EQ(image.size(), QSize(87, 87));
    // Row 0 and column 0 of the symbol: modules 0 to 6 dark, module 7 light.
    for (int x = 0; x < 36; ++x)
        EXPECT_EQ(hasColor(image, x, 12, Qt::black), x >= 12 && x < 33) << "x " << x;
    // The quiet zone takes 4 * 3 = 12 pixels and the seven dark modules another 21, so the dark
    // run covers 12 to 32. The loop stops at 36, the end of light module 7, which catches a run
    // drawn one pixel too long.
    for (int y = 0; y < 36; ++y)
        EXPECT_EQ(hasColor(image, 12, y, Qt::black), y >= 12 && y < 33) << "y " << y;
    // A run that touches the right edge ends at the first quiet-zone pixel column.
    EXPECT_TRUE(hasColor(image, 74, 12, Qt::black));
    // The symbol's 21 modules end at 12 + 21 * 3 = 75, so pixel 74 is the last of the top right
    // finder and 75 is already quiet zone.
    EXPECT_TRUE(hasColor(image, 75, 12, Qt::white));
}

struct DecodeCase {
    QColor symbol;
    QColor back;
    // Doubles as an index into "LMQH" in the test, so it must stay within 0 to 3 in that order of
    // levels.
    int eclevel;
};

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, ZXingReadsTheRenderedCode)
{
    TQRCode qr;
    // The payload is far too long for the default version 1, and the version it needs differs
    // between levels L and H, so the component is left to choose it.
    qr.SetAutoVersion(true);
    qr.SetPxmag(3);
    qr.SetEmode(QR_EM_8BIT);
    qr.SetEclevel(GetParam().eclevel);
    qr.SetSymbolColor(GetParam().symbol);
    qr.SetBackColor(GetParam().back);
    qr.SetCode(kPixCode);

    const auto found = decodeImage(qr.Image());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, kPixCode.toStdString());
    // The reader reports the level as a letter. Comparing it shows that the requested level was
    // really encoded, which the decoded bytes alone would not reveal.
    EXPECT_EQ(found[0].ecLevel, std::string(1, "LMQH"[GetParam().eclevel]));
}

INSTANTIATE_TEST_SUITE_P(Drawing, Decoding,
                         testing::Values(DecodeCase{Qt::black, Qt::white, QR_ECL_L},
                                         DecodeCase{QColor(0, 0, 0x80), QColor(0xFF, 0xFF, 0xC0), QR_ECL_H}));

TEST(Series, StructuredAppendSymbolsInAMatchedGridDecode)
{
    TQRCode qr;
    qr.SetAutoVersion(true);
    qr.SetPxmag(2);
    qr.SetColumn(2);
    qr.SetMatch(true);
    // The code has to be set before the count. A paint with an empty code divides nothing and
    // brings Count back to 1, so a count set earlier would be lost.
    qr.SetCode(kPixCode);
    qr.SetCount(3);

    ASSERT_TRUE(qr.SymbolDisped());
    EXPECT_EQ(qr.Mode(), qrConnect);
    // Three symbols in two columns need two rows, which leaves the fourth cell empty. No spaces
    // are set, so a cell is as large as a symbol.
    EXPECT_EQ(qr.Image().size(), QSize(2 * qr.SymbolWidth(), 2 * qr.SymbolHeight()));
    auto found = decodeImage(qr.Image());
    ASSERT_EQ(found.size(), 3u);
    // The order in which the reader returns symbols is not part of the check, so they are sorted
    // by their position in the series before being compared with the offsets.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.sequenceIndex < b.sequenceIndex; });
    std::string joined;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(found[k].sequenceIndex, k);
        EXPECT_EQ(found[k].sequenceSize, 3);
        // All symbols of a structured append series carry the same parity byte, which the reader
        // hands over as decimal text.
        EXPECT_EQ(found[k].sequenceId, std::to_string(qr.Parity()));
        // Symbol k covers the bytes from offset k up to, but not including, offset k + 1. Offset 3
        // is therefore needed for the last symbol and equals the length of the payload.
        EXPECT_EQ(found[k].bytes, kPixCode.mid(qr.GetOffset(k), qr.GetOffset(k + 1) - qr.GetOffset(k)).toStdString());
        joined += found[k].bytes;
    }
    EXPECT_EQ(joined, kPixCode.toStdString());
}

TEST(Series, MatchSizesThePictureForEveryCellAndFillsItAll)
{
    TQRCode qr;
    qr.SetNumbering(nbrNone);  // numbers would need cell space of their own
    qr.SetPxmag(2);
    qr.SetCode("abcdefghij");
    qr.SetCount(5);
    qr.SetColumn(2);
    qr.SetSymbolLeft(10);
    qr.SetSymbolTop(10);
    const QColor back(0x20, 0xC0, 0x40);
    qr.SetBackColor(back);
    // Without Match the picture keeps one symbol's size and shows the first cell, cut.
    EXPECT_EQ(qr.Image().size(), QSize(qr.SymbolWidth(), qr.SymbolHeight()));
    // The margin of 10 plus a quiet zone of 4 * 2 pixels puts the first dark pixel at 18; the
    // pixel diagonally before it is still background.
    EXPECT_TRUE(hasColor(qr.Image(), 10 + 8, 10 + 8, Qt::black));
    EXPECT_TRUE(hasColor(qr.Image(), 10 + 7, 10 + 7, back));

    qr.SetMatch(true);
    const QImage& image = qr.Image();
    const int cellW = qr.SymbolWidthS();
    const int cellH = qr.SymbolHeightS();
    // The margins count once, at the left and the top. With 58-pixel cells the picture is 2 * 58 +
    // 10 = 126 wide and 3 * 58 + 10 = 184 high.
    ASSERT_EQ(image.size(), QSize(2 * cellW + 10, 3 * cellH + 10));
    // The margins and the empty sixth cell are background.
    int notBack = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool margin = x < 10 || y < 10;
            // Five symbols in two columns leave column 1 of row 2 unused, which is the area from x
            // = 68 and y = 126 onwards.
            const bool sixthCell = x >= 10 + cellW && y >= 10 + 2 * cellH;
            notBack += (margin || sixthCell) && !hasColor(image, x, y, back);
        }
    EXPECT_EQ(notBack, 0);
    // The fifth symbol, the last encoded, sits in the first column of the third row.
    expectModulesMatchMatrix(qr, 10, 10 + 2 * cellH);
    // Each cell holds its own share of the data.
    for (int k = 0; k < 5; ++k) {
        // Cropping to one cell lets the reader see a single symbol, so a symbol in the wrong cell
        // is noticed. Cells fill row by row: k = 4 gives column 0, row 2, and the bytes "ij".
        const auto found = decodeImage(image.copy(10 + (k % 2) * cellW, 10 + (k / 2) * cellH, cellW, cellH));
        ASSERT_EQ(found.size(), 1u) << "cell " << k;
        EXPECT_EQ(found[0].sequenceIndex, k);
        EXPECT_EQ(found[0].bytes, QByteArray("abcdefghij").mid(2 * k, 2).toStdString());
    }
}

TEST(Drawing, TransparentChangesOnlyDarkModules)
{
    TQRCode qr;
    qr.SetPxmag(2);
    qr.SetBackColor(Qt::red);
    qr.SetCode("first");
    // The deep copy keeps the first picture, since the component goes on painting over its own
    // image.
    const QImage before = qr.Image().copy();

    qr.SetTransparent(true);
    // Blue must not show up anywhere. With Transparent on, light modules are left unpainted, so
    // the new background colour has nothing to colour.
    qr.SetBackColor(Qt::blue);
    qr.SetCode("second");
    const QImage& after = qr.Image();
    ASSERT_EQ(after.size(), before.size());
    const int m = qr.Pxmag();
    int wrong = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const int row = y / m - 4;
            const int column = x / m - 4;
            // The literal 21 is the dimension of version 1, which the component keeps because
            // neither Version nor AutoVersion is touched.
            const bool dark = row >= 0 && row < 21 && column >= 0 && column < 21 && qr.Encoder().isBlack(row, column);
            // A module that was dark in "first" and is light in "second" is expected to stay
            // black, because the reference for light modules is the earlier picture and not the
            // background colour.
            wrong += after.pixel(x, y) != (dark ? QColor(Qt::black).rgb() : before.pixel(x, y));
        }
    EXPECT_EQ(wrong, 0);
}

// ---- comments -------------------------------------------------------------------

// Cell layout the comment rules work in; the cell starts at x = kLeft.
constexpr int kLeft = 20;
// All values are pixels, measured after the paint. The expected positions are computed from them
// because the size of the text depends on the font found on the machine.
struct CellLayout {
    int cellWidth;
    int symbolBottom;  // first pixel row below the symbol's square
    int cellBottom;
    int textWidth;
    int textHeight;
};

struct CommentCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    std::string name;
    bool above;
    TLocation loc;
    QString text;
    int spaceUp;
    int spaceDown;
    std::function<QPoint(const CellLayout&)> topLeft;  // null: the text lies outside the picture
};

// Bounding box of the pixels that are neither background nor dark modules.
QRect inkBox(const QImage& image, const QColor& symbol, const QColor& back)
{
    // A default QRect is null, and uniting it with another rectangle yields that other one, so the
    // first ink pixel sets the box. Without any ink the result stays null, which the caller tests
    // for.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Anti-aliased edges blend the font colour with what lies beneath and match neither
            // colour, so they count as ink as well.
            if (p != symbol.rgb() && p != back.rgb())
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

class CommentPlacement : public testing::TestWithParam<CommentCase> {};

TEST_P(CommentPlacement, TextSitsWhereTheRulesPutIt)
{
    const CommentCase& c = GetParam();
    TQRCode qr;
    qr.SetPxmag(4);
    qr.SetMatch(true);
    // Red differs from the black modules and the white background, which is how inkBox tells the
    // text from the symbol.
    qr.SetComFontColor(Qt::red);
    qr.SetSymbolLeft(kLeft);
    // The unequal spaces tell the cell from the symbol: the text is aligned to the cell, which
    // starts at 20, while the symbol's square starts at 20 + 7 = 27.
    qr.SetSymbolSpaceLeft(7);
    qr.SetSymbolSpaceRight(3);
    qr.SetSymbolSpaceUp(c.spaceUp);
    qr.SetSymbolSpaceDown(c.spaceDown);
    if (c.above)
        qr.SetCommentUp(c.text);
    else
        qr.SetCommentDown(c.text);
    if (c.above)
        qr.SetCommentUpLoc(c.loc);
    else
        qr.SetCommentDownLoc(c.loc);

    // Passing the image as paint device measures the font at the picture's own resolution. Metrics
    // for the screen could differ and shift the expected rectangle.
    const QFontMetrics metrics(qr.ComFont(), &qr.Image());
    const CellLayout layout{qr.SymbolWidthS(), c.spaceUp + qr.SymbolHeight(), qr.SymbolHeightS(),
                            metrics.horizontalAdvance(c.text), metrics.height()};
    const QRect ink = inkBox(qr.Image(), qr.SymbolColor(), qr.BackColor());
    if (!c.topLeft) {
        EXPECT_TRUE(ink.isNull()) << "ink at " << ink.x() << "," << ink.y();
        return;
    }
    ASSERT_FALSE(ink.isNull());
    // Glyphs rarely fill their advance width and line height, so the ink has to lie within this
    // rectangle and not equal it.
    const QRect expected(c.topLeft(layout), QSize(layout.textWidth, layout.textHeight));
    EXPECT_TRUE(expected.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                        << ink.height() << " outside " << expected.x() << "," << expected.y()
                                        << " " << expected.width() << "x" << expected.height();
    // Guards against text that runs into the symbol, which would spoil modules or quiet zone even
    // where the ink box is right.
    expectModulesMatchMatrix(qr, kLeft + 7, c.spaceUp);
}

// Centring works on the whole cell: for a cell 126 wide and a text 40 wide the left edge is 20 +
// (126 - 40) / 2 = 63. Forty letters would make that difference negative, and the table then
// expects the text to start at the cell's left edge.
INSTANTIATE_TEST_SUITE_P(
    Comments, CommentPlacement,
    testing::Values(
        CommentCase{"UpLeft", true, locLeft, "MMM", 40, 0, [](const CellLayout&) { return QPoint(kLeft, 0); }},
        CommentCase{"UpCenter", true, locCenter, "MMM", 40, 0,
                    [](const CellLayout& l) { return QPoint(kLeft + (l.cellWidth - l.textWidth) / 2, 0); }},
        CommentCase{"UpRight", true, locRight, "MMM", 40, 0,
                    [](const CellLayout& l) { return QPoint(kLeft + l.cellWidth - l.textWidth, 0); }},
        CommentCase{"UpCenterWiderThanCell", true, locCenter, QString(40, u'M'), 40, 0,
                    [](const CellLayout&) { return QPoint(kLeft, 0); }},
        CommentCase{"UpWithoutSpaceIsAboveThePicture", true, locLeft, "MMM", 0, 0, nullptr},
        CommentCase{"DownEndsAtTheCellBottom", false, locRight, "MMM", 0, 60,
                    [](const CellLayout& l) {
                        return QPoint(kLeft + l.cellWidth - l.textWidth, l.cellBottom - l.textHeight);
                    }},
        CommentCase{"DownWithoutSpaceIsBelowThePicture", false, locLeft, "MMM", 0, 0, nullptr}),
    [](const testing::TestParamInfo<CommentCase>& info) { return info.param.name; });

TEST(Comments, SeriesNumbersEachSymbolAndKeepsTheComment)
{
    // Builds the series and the single symbols with the same settings, so that count and comment
    // are the sole differences between the pictures compared below.
    const auto render = [](int count, const QString& comment) {
        auto qr = std::make_unique<TQRCode>();
        qr->SetComFontColor(Qt::red);
        qr->SetSymbolSpaceUp(40);
        qr->SetMatch(true);
        qr->SetNumbering(nbrTail);
        qr->SetCommentUp(comment);
        qr->SetCode("abcdef");
        qr->SetCount(count);
        return qr;
    };
    const auto series = render(3, "Pix");
    // The number is added for painting and is not written back into the property; otherwise a
    // second paint would number the text again.
    EXPECT_EQ(series->CommentUp(), "Pix");
    const int cellWidth = series->SymbolWidthS();
    const int band = 40;  // the comment band above each symbol
    for (int k = 1; k <= 3; ++k) {
        // A lone symbol shows no number, so the numbered text is given literally and serves as the
        // reference. Comparing two renderings avoids any assumption about the font.
        const auto single = render(1, "Pix " + QString::number(k));
        const QImage expected = single->Image().copy(0, 0, cellWidth, band);
        // The default of 16 columns puts all three symbols in one row. Equality of the whole band
        // also means that no comment may spill into its neighbour's cell.
        const QImage actual = series->Image().copy((k - 1) * cellWidth, 0, cellWidth, band);
        EXPECT_TRUE(actual == expected) << "comment of symbol " << k;
    }
}

// ---- pictures that cannot be made -----------------------------------------------

// A layout to paint with, named for the test's name.
struct LayoutCase {
    const char* name;
    std::function<void(TQRCode&)> setUp;
};

// GoogleTest finds this overload by argument-dependent lookup when it describes a parameter.
// Without it the struct would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string layoutName(const testing::TestParamInfo<LayoutCase>& info)
{
    return info.param.name;
}

class UnmadePicture : public testing::TestWithParam<LayoutCase> {};

// As for a symbol that does not fit: no symbol painted, SymbolDisped false, both paint
// events fired. The symbols themselves fit: the same paint without Match completes.
TEST_P(UnmadePicture, PaintsNothingAndReportsItLikeASymbolThatDoesNotFit)
{
    TQRCode qr;
    // Painting stays off while the layout is arranged, so the setters cause no paints and the
    // single paint under test is the one that enabling starts further down.
    qr.SetSymbolEnabled(false);
    qr.SetMatch(true);
    qr.SetVersion(40);
    qr.SetCode(QByteArray(1024, 'a'));
    GetParam().setUp(qr);
    std::vector<std::string> events;
    qr.OnPaintSymbol = [&](TQRCode*, bool) { events.push_back("PaintSymbol"); };
    qr.OnPaintedSymbol = [&](TQRCode*, bool) { events.push_back("PaintedSymbol"); };

    qr.SetSymbolEnabled(true);
    EXPECT_FALSE(qr.SymbolDisped());
    // Exactly one pair is expected, so a second attempt at the paint would fail here too.
    EXPECT_EQ(events, (std::vector<std::string>{"PaintSymbol", "PaintedSymbol"}));

    // Turning Match off repaints at one symbol's size with the rest of the layout unchanged, which
    // shows that the size of the picture was the obstacle.
    qr.SetMatch(false);
    EXPECT_TRUE(qr.SymbolDisped());
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, UnmadePicture,
    testing::Values(
        // 1024 symbols of version 40 at 10 pixels per module in one row: 14 GB.
        LayoutCase{"FourteenGigabytes",
                          [](TQRCode& q) {
                              // One symbol is 1850 pixels square, about 13.7 MB at four bytes per
                              // pixel, and 1024 of them make the 14 GB. The 1024 bytes of data
                              // give each symbol one byte.
                              q.SetPxmag(10);
                              q.SetColumn(1024);
                              q.SetCount(1024);
                          }},
        // Two cells whose width passes the int range.
        LayoutCase{"WidthOverflowsInt",
                          [](TQRCode& q) {
                              // Version 40 at one pixel per module is 185 pixels wide, while this
                              // space leaves just 100 below the limit. One cell is already past
                              // the range.
                              q.SetSymbolSpaceRight(std::numeric_limits<int>::max() - 100);
                              q.SetCount(2);
                          }},
        // A picture of negative width: nothing to paint into.
        LayoutCase{"NegativeWidth", [](TQRCode& q) { q.SetSymbolLeft(-10000); }}),
    layoutName);

// ---- painting over an earlier picture -------------------------------------------

class Overpaint : public testing::TestWithParam<LayoutCase> {};

// A second code painted over the first leaves the same pixels as on a fresh component:
// nothing of the first code survives where the new paint draws.
TEST_P(Overpaint, LeavesNothingOfTheEarlierCode)
{
    const auto paint = [&](TQRCode& qr, const QByteArray& code) {
        qr.SetPxmag(3);
        // Fixing the version gives both codes symbols of the same size, so leftovers would sit in
        // exactly the area the second paint covers.
        qr.SetVersion(3);
        GetParam().setUp(qr);
        qr.SetCode(code);
    };
    TQRCode fresh;
    paint(fresh, kPixCode.left(40));
    TQRCode reused;
    paint(reused, kPixCode.right(40));
    // Until the final SetCode inside paint, the component still holds the earlier code, so the
    // last paint is the one that has to cover it.
    paint(reused, kPixCode.left(40));

    ASSERT_TRUE(reused.SymbolDisped());
    EXPECT_EQ(reused.Image(), fresh.Image());
    // Equal pictures could both be wrong in the same way; reading one back shows that it holds the
    // intended code.
    const auto found = decodeImage(reused.Image());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, kPixCode.left(40).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Drawing, Overpaint,
                         testing::Values(LayoutCase{"NegativeRightAndDownSpaces",
                                                       [](TQRCode& q) {
                                                           // The space is larger than the 12-pixel quiet zone,
                                                           // so the symbol, 37 * 3 = 111 pixels square, reaches
                                                           // well beyond its cell. Clearing just the cell would
                                                           // leave old pixels in that strip.
                                                           q.SetSymbolSpaceRight(-30);
                                                           q.SetSymbolSpaceDown(-30);
                                                       }},
                                         LayoutCase{"NegativeLeftAndUpSpaces",
                                                       [](TQRCode& q) {
                                                           // The square starts 9 pixels outside the picture,
                                                           // which leaves 3 of the 12 quiet-zone pixels, and no
                                                           // dark module is cut off.
                                                           q.SetSymbolSpaceLeft(-9);
                                                           q.SetSymbolSpaceUp(-9);
                                                       }},
                                         LayoutCase{"OffsetCellWithNegativeSpaces",
                                                       [](TQRCode& q) {
                                                           // With the offset of 6 the square starts at 6 - 9 =
                                                           // -3, so the symbol also covers pixels that lie
                                                           // before its cell.
                                                           q.SetSymbolLeft(6);
                                                           q.SetSymbolTop(6);
                                                           q.SetSymbolSpaceLeft(-9);
                                                           q.SetSymbolSpaceRight(-9);
                                                           q.SetSymbolSpaceUp(-9);
                                                       }}),
                         layoutName);

} // namespace
