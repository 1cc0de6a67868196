// Picture layout and the drawing of one symbol with its comments.
#include "qrcode/component/TQRCode.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>

int TQRCode::QuietZone() const
{
    return QR_DIM_SEP * FPxmag;
}

int TQRCode::SymbolWidth() const
{
    return (FEncoder.dimension() + 2 * QR_DIM_SEP) * FPxmag;
}

int TQRCode::SymbolHeight() const
{
    return SymbolWidth();
}

int TQRCode::SymbolWidthS() const
{
    return SymbolWidth() + FSymbolSpaceLeft + FSymbolSpaceRight;
}

int TQRCode::SymbolHeightS() const
{
    return SymbolHeight() + FSymbolSpaceUp + FSymbolSpaceDown;
}

int TQRCode::SymbolWidthA() const
{
    return std::min(Count(), FColumn) * SymbolWidthS();
}

int TQRCode::SymbolHeightA() const
{
    const int rows = Count() / FColumn + (Count() % FColumn != 0 ? 1 : 0);
    return rows * SymbolHeightS();
}

void TQRCode::SetImageSize(int Width, int Height)
{
    if (FImage.width() == Width && FImage.height() == Height)
        return;
    QImage resized;
    if (Width > 0 && Height > 0) {
        resized = QImage(Width, Height, QImage::Format_RGB32);
        resized.fill(Qt::white);
        const int rows = std::min(Height, FImage.height());
        const auto rowBytes = static_cast<std::size_t>(std::min(Width, FImage.width())) * 4;
        for (int y = 0; y < rows; ++y)
            std::memcpy(resized.scanLine(y), FImage.constScanLine(y), rowBytes);
    }
    FImage = resized;
}

void TQRCode::DrawSymbol()
{
    const bool first = FEncoder.icount == 1;
    if (FMatch && first)
        SetImageSize(SymbolWidthA() + FSymbolLeft, SymbolHeightA() + FSymbolTop);
    if (FImage.isNull())
        return;

    QPainter painter(&FImage);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (first && !FTransparent) {
        const QRect cells = FMatch ? QRect(0, 0, SymbolWidthA() + FSymbolLeft, SymbolHeightA() + FSymbolTop)
                                   : QRect(FSymbolLeft, FSymbolTop, SymbolWidthA(), SymbolHeightA());
        painter.fillRect(cells, FBackColor);
    }

    // Dark modules, one rectangle per horizontal run.
    const int m = FPxmag;
    const int n = FEncoder.dimension();
    const int SX = FSymbolLeft + FSymbolSpaceLeft + QuietZone();
    const int SY = FSymbolTop + FSymbolSpaceUp + QuietZone();
    for (int y = 0; y < n; ++y) {
        int x = 0;
        while (x < n) {
            if (!FEncoder.isBlack(y, x)) {
                ++x;
                continue;
            }
            const int x1 = x;
            while (x < n && FEncoder.isBlack(y, x))
                ++x;
            painter.fillRect(SX + m * x1, SY + m * y, m * (x - x1), m, FSymbolColor);
        }
    }

    painter.setFont(FComFont);
    painter.setPen(FComFontColor);
    if (!FCommentUp.isEmpty())
        DrawComment(painter, FCommentUp, FCommentUpLoc, true);
    if (!FCommentDown.isEmpty())
        DrawComment(painter, FCommentDown, FCommentDownLoc, false);
}

void TQRCode::DrawComment(QPainter& Painter, const QString& Text, TLocation Loc, bool Above)
{
    const QFontMetrics metrics(FComFont, &FImage);
    const int width = metrics.horizontalAdvance(Text);
    const int height = metrics.height();

    const int cellWidth = SymbolWidthS();
    int position = 0;
    if (Loc == locCenter)
        position = (cellWidth - width) / 2;
    else if (Loc == locRight)
        position = cellWidth - width;
    position = std::max(position, 0);

    int top;
    if (Above) {
        top = std::min(FSymbolTop, FSymbolTop + FSymbolSpaceUp - height);
    } else {
        const int belowSymbol = SymbolHeight() + FSymbolTop + FSymbolSpaceUp;
        top = std::max(belowSymbol + FSymbolSpaceDown - height, belowSymbol);
    }

    // Text is written on an opaque BackColor box of its measured extent.
    const QRect box(FSymbolLeft + position, top, width, height);
    Painter.fillRect(box, FBackColor);
    Painter.drawText(box.left(), box.top() + metrics.ascent(), Text);
}
