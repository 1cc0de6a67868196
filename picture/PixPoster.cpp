/*
 * Lays out a one-page payment poster around a QR Code and writes it as a PDF. PaintPixPoster
 * parses the code into texts and encodes it into a symbol, measures the texts, gives the symbol
 * the room that is left, and starts drawing only once the modules are known to be large enough.
 * WritePixPoster runs it on a PDF held in memory and writes the file afterwards, so a refused
 * poster leaves the target untouched. The page size and contrast functions stand apart, for the
 * caller to use beforehand.
 */
#include "picture/PixPoster.h"

#include "picture/FileWriting.h"

#include "picture/PixPicture.h"
#include "picture/PixPosterText.h"
#include "qrcode/component/QRDarkRuns.h"
#include "qrcode/component/TQRCode.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 9 mm is about 25.5 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
// A QR Code needs four blank modules on each side for scanners to find its edges.
constexpr int kQuietZoneModules = 4;
// Below this contrast ratio (WCAG relative luminance) a symbol scans poorly.
constexpr double kMinContrastRatio = 3.0;

// One paragraph of the poster, centred across the page and wrapped.
struct TextBlock {
    QFont font;
    QString text;
    int flags;
    double height = 0; // device units
};

// emMm is the font size in millimetres, turned into points. The style hint guides the substitute
// when no family has the generic name.
QFont posterFont(double emMm, bool bold, QFont::StyleHint hint = QFont::SansSerif)
{
    QFont font(hint == QFont::Monospace ? QStringLiteral("monospace") : QStringLiteral("sans-serif"));
    font.setStyleHint(hint);
    font.setPointSizeF(emMm * kPointsPerMm);
    font.setBold(bold);
    return font;
}

// Undoes the sRGB curve for each channel and weighs the results. The weights add up to 1, so black
// gives 0 and white gives 1.
double linearLuminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The symbol's modules: dark runs of each row merged into one rectangle, all in one
// path so that touching rectangles fill without seams.
QPainterPath darkModules(const QREncoder& matrix, QPointF origin, double module)
{
    // With a module of 2 units, a run of 7 modules becomes one rectangle 14 wide and 2 high.
    QPainterPath path;
    const int n = matrix.dimension();
    forEachDarkRun(n, n, [&](int row, int column) { return matrix.isBlack(row, column); },
                   [&](int row, int column, int length) {
                       path.addRect(QRectF(origin.x() + column * module, origin.y() + row * module,
                                           length * module, module));
                   });
    return path;
}

// With a decimal comma, as few decimals as value needs up to two: "0,5", "0,42".
std::string millimetres(double value)
{
    // Rounding comes first, then 'g' drops trailing zeros: 0.416 becomes 0.42 and "0,42", while
    // 0.5 stays "0,5".
    return QString::number(std::round(value * 100) / 100, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(',')).toStdString();
}

} // namespace

QPageSize PosterPageSize(PosterPage page)
{
    switch (page) {
    case PosterPage::A4:
        return QPageSize(QPageSize::A4);
    case PosterPage::A5:
        return QPageSize(QPageSize::A5);
    case PosterPage::A6:
        return QPageSize(QPageSize::A6);
    // Leaves the switch for the custom size below, so the function returns a size for values
    // outside the list too.
    case PosterPage::Card:
        break;
    }
    return QPageSize(QSizeF(100, 150), QPageSize::Millimeter, QStringLiteral("10 x 15 cm"));
}

std::optional<QString> PosterContrastWarning(const PosterColors& colors)
{
    // The background is always on top, so the ratio also catches inverted colours: black on white
    // gives 1.05 / 0.05 = 21, white on black about 0.05, which warns.
    const double ratio = (linearLuminance(colors.background) + 0.05) / (linearLuminance(colors.symbol) + 0.05);
    if (ratio >= kMinContrastRatio)
        return std::nullopt;
    return QStringLiteral("Atenção: o símbolo não é bem mais escuro que o fundo; o QR Code pode não ser lido. "
                          "Prefira um símbolo escuro sobre fundo claro.");
}

// Returns the module size in millimetres. A code that cannot be parsed or encoded, or a page too
// small, throws before the device is touched.
double PaintPixPoster(QPaintDevice& device, const QString& code, const PosterColors& colors)
{
    const std::optional<PixPosterText> text = PosterTextOf(code.toStdString());
    if (!text)
        throw std::runtime_error("O texto não é um código Pix completo; gere o código antes de imprimir.");
    TQRCode symbol;
    SetPixSymbolCode(symbol, code.toUtf8());
    if (!symbol.SymbolDisped())
        throw std::runtime_error("O código Pix não cabe num QR Code.");
    const QREncoder& matrix = symbol.Encoder();

    // Sizes scale with the page: u is a hundredth of its width (of a portrait A-series
    // width for pages that are wide for their height).
    const double perMm = device.logicalDpiX() / 25.4;
    const double pageWidth = device.width();
    const double pageHeight = device.height();
    // u is in millimetres. A page of 210 x 297 mm gives 2.1; turned on its side, 297 x 210 mm, the
    // height limits it to about 1.48.
    const double u = std::min(pageWidth, pageHeight / std::sqrt(2.0)) / perMm / 100.0;
    const double margin = 6 * u * perMm;
    const double gap = 2.5 * u * perMm;
    const double contentWidth = pageWidth - 2 * margin;

    constexpr int centred = Qt::AlignHCenter | Qt::TextWordWrap;
    std::vector<TextBlock> above = {
        {posterFont(9 * u, true), text->title, centred},
        {posterFont(5.5 * u, true), text->merchant, centred},
        {posterFont(4 * u, false), text->city, centred},
        {posterFont(8 * u, true), text->amount, centred},
        {posterFont(4 * u, false), text->description, centred},
    };
    // The code's font never goes below 1.8 mm, however small the page. It may break at any
    // character, as a payment code can run longer than a line without a space.
    std::vector<TextBlock> below = {
        {posterFont(4 * u, false), text->key, centred},
        {posterFont(std::max(1.8 * u, 1.8), false, QFont::Monospace), text->code,
         Qt::AlignHCenter | Qt::TextWrapAnywhere},
    };
    double textHeight = 0;
    for (auto* blocks : {&above, &below}) {
        // Empty texts go before measuring, so an absent amount or description leaves neither a
        // line nor a gap.
        std::erase_if(*blocks, [](const TextBlock& block) { return block.text.isEmpty(); });
        for (TextBlock& block : *blocks) {
            // Measured with the device's own metrics and the same width and flags as the drawing
            // below, so the wrapped lines fit the height reserved.
            block.height = QFontMetricsF(block.font, &device)
                               .boundingRect(QRectF(0, 0, contentWidth, pageHeight), block.flags, block.text)
                               .height();
            // One gap per block adds up: those above have theirs after them, the first block below
            // uses the one after the symbol, and the rest lie between the blocks below.
            textHeight += block.height + gap;
        }
    }

    // A symbol of 57 modules takes up 57 + 8 = 65 with its quiet zone.
    const int modules = matrix.dimension() + 2 * kQuietZoneModules;
    // The symbol is square, so the tighter of width and remaining height decides. Very tall text
    // makes this negative, which the module check below turns away.
    const double side = std::min(contentWidth, pageHeight - 2 * margin - textHeight);
    const double moduleMm = side / modules / perMm;
    // Written as a negation so that a NaN is refused as well. The message shows a negative size as
    // 0.
    if (!(moduleMm >= kMinPosterModuleMm))
        throw std::runtime_error("A página é pequena demais para o QR Code: os módulos teriam "
                          + millimetres(std::max(moduleMm, 0.0)) + " mm, o mínimo é "
                          + millimetres(kMinPosterModuleMm) + " mm. Use uma página maior.");

    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Não foi possível começar a desenhar o cartaz.");
    // What the page cannot use, split above and below.
    double y = (pageHeight - textHeight - side) / 2;
    // y is captured by reference and moves down with each block, so the order of the calls sets
    // the order on the page: above, symbol, below.
    const auto drawBlocks = [&](const std::vector<TextBlock>& blocks) {
        for (const TextBlock& block : blocks) {
            painter.setFont(block.font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(margin, y, contentWidth, block.height), block.flags, block.text);
            y += block.height + gap;
        }
    };
    drawBlocks(above);
    const QRectF symbolArea((pageWidth - side) / 2, y, side, side);
    const double module = side / modules;
    // The background fills the whole area, quiet zone included, so the margin has the symbol's own
    // light colour.
    painter.fillRect(symbolArea, colors.background);
    // The path starts four modules in from the corner, which leaves the quiet zone free on all
    // sides.
    painter.fillPath(darkModules(matrix,
                                 symbolArea.topLeft() + QPointF(kQuietZoneModules * module, kQuietZoneModules * module),
                                 module),
                     colors.symbol);
    y += side + gap;
    drawBlocks(below);
    if (!painter.end())
        throw std::runtime_error("Não foi possível terminar o cartaz.");
    return moduleMm;
}

double WritePixPoster(const QString& path, const QString& code, const QPageSize& page, const PosterColors& colors)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    double moduleMm = 0;
    {
        // The inner scope destroys the writer before pdf is used, so the document is finished by
        // then.
        QPdfWriter writer(&buffer);
        writer.setPageSize(page);
        // Without page margins the device measures the full sheet, and the poster's own margin is
        // the only one.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QStringLiteral("Pague com PIX"));
        writer.setCreator(QStringLiteral("Dovrel"));
        moduleMm = PaintPixPoster(writer, code, colors);
    }
    // Reached only when painting did not throw, so an existing poster at path survives a refused
    // one.
    WriteWholeFile(path, pdf);
    return moduleMm;
}
