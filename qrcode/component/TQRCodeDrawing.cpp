// Picture layout and the drawing of one symbol with its comments.
#include "qrcode/component/TQRCode.h"

#include "qrcode/component/QRDarkRuns.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

int TQRCode::QuietZone() const
{
    return QR_DIM_SEP * FPxmag;
}

int TQRCode::SymbolWidth() const
{
    return (FEncoder->dimension() + 2 * QR_DIM_SEP) * FPxmag;
}

int TQRCode::SymbolHeight() const
{
    return SymbolWidth();
}

namespace {

int saturated(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Whether [start, start + length) meets [0, limit).
bool meets(qint64 start, qint64 length, int limit)
{
    return start < limit && start + length > 0;
}

} // namespace

// Summed in 64 bits because the spaces are added to an int width. Negative spaces make a cell
// smaller than its symbol, so neighbouring symbols can overlap.
qint64 TQRCode::CellWidth() const
{
    return qint64{SymbolWidth()} + FSymbolSpaceLeft + FSymbolSpaceRight;
}

qint64 TQRCode::CellHeight() const
{
    return qint64{SymbolHeight()} + FSymbolSpaceUp + FSymbolSpaceDown;
}

qint64 TQRCode::GridWidth() const
{
    // A series shorter than one row narrows the grid: 3 symbols with FColumn 5 give 3 cells, not
    // 5.
    return std::min(Count(), FColumn) * CellWidth();
}

qint64 TQRCode::GridHeight() const
{
    // Rounds up, so 7 symbols in 3 columns take 2 + 1 = 3 rows. FColumn must not be 0.
    const int rows = Count() / FColumn + (Count() % FColumn != 0 ? 1 : 0);
    return rows * CellHeight();
}

int TQRCode::SymbolWidthS() const
{
    return saturated(CellWidth());
}

int TQRCode::SymbolHeightS() const
{
    return saturated(CellHeight());
}

// Capped at the int range for callers; DrawSymbol passes the uncapped GridWidth to SetImageSize,
// so that the size check there sees the true value.
int TQRCode::SymbolWidthA() const
{
    return saturated(GridWidth());
}

int TQRCode::SymbolHeightA() const
{
    return saturated(GridHeight());
}

// Gives FImage the asked size, keeping the pixels of the shared top left part and filling the rest
// white. An unchanged size leaves the picture untouched; a failure leaves a null image, which
// DrawSymbol tests for.
bool TQRCode::SetImageSize(qint64 Width, qint64 Height)
{
    // At most 2 GiB of pixels: BMP's size fields and many readers count bytes in 32
    // bits, and a larger fill could exhaust the machine before any allocation fails.
    const qint64 limit = std::numeric_limits<int>::max();
    // Both sides are checked before the product, which therefore cannot overflow 64 bits. At four
    // bytes a pixel, 23170 x 23170 passes and 23171 x 23171 is refused.
    if (Width <= 0 || Height <= 0 || Width > limit || Height > limit || Width * Height > limit / 4) {
        FImage = QImage();
        return false;
    }
    if (FImage.width() == Width && FImage.height() == Height)
        return true;
    QImage resized(static_cast<int>(Width), static_cast<int>(Height), QImage::Format_RGB32);
    if (resized.isNull()) { // too large to allocate
        FImage = QImage();
        return false;
    }
    resized.fill(Qt::white);
    // A null FImage has height 0, so nothing is copied from it.
    const int rows = std::min(resized.height(), FImage.height());
    // Four bytes is the pixel size of Format_RGB32; FImage has to hold 32-bit pixels too for the
    // row copy to be right.
    const auto rowBytes = static_cast<std::size_t>(std::min(resized.width(), FImage.width())) * 4;
    for (int y = 0; y < rows; ++y)
        std::memcpy(resized.scanLine(y), FImage.constScanLine(y), rowBytes);
    FImage = resized;
    return true;
}

QRect TQRCode::BackgroundArea() const
{
    if (FMatch)
        return FImage.rect();
    // Every cell of the grid, and every symbol where negative spaces push it out of
    // its cell: the first and last in a row or column bound them all.
    const auto span = [](qint64 origin, qint64 cell, int cells, qint64 space, qint64 symbol) {
        // With origin 0, three cells of 80, space -10 and a symbol of 100, first is -10 and last
        // is 150, so the span runs from -10 to 250 instead of 0 to 240.
        const qint64 first = origin + space;
        const qint64 last = origin + (cells - 1) * cell + space;
        return std::pair{std::min({origin, first, last}), std::max({origin + cells * cell, first + symbol, last + symbol})};
    };
    const int columns = std::min(Count(), FColumn);
    const int rows = Count() / FColumn + (Count() % FColumn != 0 ? 1 : 0);
    const auto [x0, x1] = span(FSymbolLeft, CellWidth(), columns, FSymbolSpaceLeft, SymbolWidth());
    const auto [y0, y1] = span(FSymbolTop, CellHeight(), rows, FSymbolSpaceUp, SymbolHeight());
    const auto clampX = [this](qint64 x) { return static_cast<int>(std::clamp<qint64>(x, 0, FImage.width())); };
    const auto clampY = [this](qint64 y) { return static_cast<int>(std::clamp<qint64>(y, 0, FImage.height())); };
    // A QRect built from two points includes both corners, hence the step back by one from the
    // exclusive ends. An area wholly outside the picture clamps to equal ends and comes out empty.
    return QRect(QPoint(clampX(x0), clampY(y0)), QPoint(clampX(x1), clampY(y1))).adjusted(0, 0, -1, -1);
}

// Symbol number 1 has to be drawn first: it sizes the picture when FMatch is set and paints the
// background of the whole grid, which would wipe out symbols drawn before it.
bool TQRCode::DrawSymbol(const SymbolCell& Cell)
{
    const bool first = Cell.Number == 1;
    if (FMatch && first && !SetImageSize(GridWidth() + FSymbolLeft, GridHeight() + FSymbolTop))
        return false;
    if (FImage.isNull())
        return false;

    // Opened only after SetImageSize, which replaces FImage.
    QPainter painter(&FImage);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (first && !FTransparent)
        painter.fillRect(BackgroundArea(), FBackColor);

    // Dark modules, one rectangle per horizontal run; a symbol wholly outside the
    // picture is clipped away without drawing.
    const int m = FPxmag;
    const int n = FEncoder->dimension();
    const qint64 SX = Cell.Left + FSymbolSpaceLeft + QuietZone();
    const qint64 SY = Cell.Top + FSymbolSpaceUp + QuietZone();
    // Besides skipping work, this test bounds SX and SY by the picture and symbol sizes, which
    // makes the casts to int below lossless.
    if (meets(SX, qint64{m} * n, FImage.width()) && meets(SY, qint64{m} * n, FImage.height())) {
        const int sx = static_cast<int>(SX);
        const int sy = static_cast<int>(SY);
        forEachDarkRun(n, n, [this](int row, int column) { return FEncoder->isBlack(row, column); },
                       [&](int row, int column, int length) {
                           painter.fillRect(sx + m * column, sy + m * row, m * length, m, FSymbolColor);
                       });
    }

    // Comments come after the modules, so their boxes stay on top where the two overlap.
    painter.setFont(FComFont);
    painter.setPen(FComFontColor);
    if (!Cell.CommentUp.isEmpty())
        DrawComment(painter, Cell, Cell.CommentUp, FCommentUpLoc, true);
    if (!Cell.CommentDown.isEmpty())
        DrawComment(painter, Cell, Cell.CommentDown, FCommentDownLoc, false);
    return true;
}

void TQRCode::DrawComment(QPainter& Painter, const SymbolCell& Cell, const QString& Text, TLocation Loc, bool Above)
{
    // Measured for FImage as the device, so that the extents match what the painter draws on it.
    const QFontMetrics metrics(FComFont, &FImage);
    const int width = metrics.horizontalAdvance(Text);
    const int height = metrics.height();

    const qint64 cellWidth = CellWidth();
    qint64 position = 0;
    if (Loc == locCenter)
        position = (cellWidth - width) / 2;
    else if (Loc == locRight)
        position = cellWidth - width;
    // Text wider than its cell starts at the cell's left edge and runs out to the right: a width
    // of 140 centred in 100 would start at -20 and is moved to 0.
    position = std::max<qint64>(position, 0);

    qint64 top;
    if (Above) {
        // The box starts at the cell top, or higher if it would otherwise reach into the symbol.
        // With Top 50 and 20 pixels of space, a height of 12 gives 50 and a height of 30 gives 40.
        top = std::min(Cell.Top, Cell.Top + FSymbolSpaceUp - height);
    } else {
        const qint64 belowSymbol = SymbolHeight() + Cell.Top + FSymbolSpaceUp;
        // The mirror case: the box ends at the cell bottom, but is pushed down when it would start
        // above the symbol's lower edge.
        top = std::max(belowSymbol + FSymbolSpaceDown - height, belowSymbol);
    }
    const qint64 left = Cell.Left + position;
    if (!meets(left, width, FImage.width()) || !meets(top, height, FImage.height()))
        return;

    // Text is written on an opaque BackColor box of its measured extent.
    const QRect box(static_cast<int>(left), static_cast<int>(top), width, height);
    Painter.fillRect(box, FBackColor);
    // drawText takes the baseline, which lies one ascent below the top of the box.
    Painter.drawText(box.left(), box.top() + metrics.ascent(), Text);
}
