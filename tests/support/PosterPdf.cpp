/*
 * Looks at PDF files from outside, by running poppler's tools and reading what they print or draw.
 * The picture from renderPdfPage() can go to colourBox(), and the box found there to
 * finderModuleMm() with the same page, colour and dpi. A tool that fails leads to an empty result
 * here, not to an exception.
 */
#include "tests/support/PosterPdf.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The program's output; nothing when it does not run to a successful end.
std::optional<QByteArray> run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// Anti-aliased edges blend with their neighbours; the core of a module keeps its colour.
bool isColour(QRgb pixel, const QColor& colour)
{
    constexpr int kTolerance = 24;
    return std::abs(qRed(pixel) - colour.red()) <= kTolerance && std::abs(qGreen(pixel) - colour.green()) <= kTolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= kTolerance;
}

} // namespace

QImage renderPdfPage(const QString& pdfPath, int dpi)
{
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    // -singlefile keeps the page number out of the name, so the picture is prefix plus ".png". If
    // the tool fails there is no such file, and the image loaded below is null.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdfPath, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QString pdfText(const QString& pdfPath)
{
    return QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")})
            .value_or(QByteArray()));
}

std::optional<QStringList> pdfImageRows(const QString& pdfPath)
{
    const auto list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath});
    if (!list)
        return std::nullopt;
    const QStringList rows = QString::fromUtf8(*list).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (rows.size() < 2 || !rows[0].startsWith(QStringLiteral("page")))
        return std::nullopt;
    // The rows start after the heading and the dashed line, so a PDF without images gives an empty
    // list, unlike the nullopt of a failed run.
    return rows.mid(2);
}

QRect colourBox(const QImage& page, const QColor& colour)
{
    // Uniting with a null rectangle yields the other one, so the first match starts the box;
    // without a match it stays null.
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (isColour(line[x], colour))
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

double finderModuleMm(const QImage& page, const QRect& box, const QColor& colour, int dpi)
{
    // Half a module down from the top edge, across the finder's top bar.
    const int y = box.top() + 1;
    int x = box.left();
    while (x <= box.right() && isColour(page.pixel(x, y), colour))
        ++x;
    // A bar of 70 pixels at 254 dpi is 10 pixels a module, and 10 / 254 * 25.4 = 1 mm.
    return (x - box.left()) / 7.0 / dpi * 25.4;
}
