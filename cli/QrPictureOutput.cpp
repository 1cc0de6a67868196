/*
 * Fills a QrPictureRequest from the options, renders it through TQRCode and puts the result out as
 * a file or as characters. Painting is held back while the request is applied and happens once,
 * only if the data fits. writeQrPicture and printQrBlocks start from the painted image, so they
 * need a rendering that fitted and was really displayed.
 */
#include "cli/QrPictureOutput.h"

#include "picture/SymbolPictureFile.h"

#include <QString>

#include <ostream>

namespace {

SymbolPicture symbolPicture(const TQRCode& qr)
{
    return {qr.Image(), qr.Pxmag(), qr.SymbolColor(), qr.BackColor()};
}

} // namespace

QColor colourOption(const ParsedOptions& options, std::string_view name, const QColor& fallback)
{
    const auto text = options.value(name);
    if (!text)
        return fallback;
    // The form is checked first because QColor would also take names such as "red" and short forms
    // such as "#FFF". The cast matters: isxdigit is undefined for negative char values.
    bool ok = text->size() == 7 && (*text)[0] == '#';
    for (std::size_t i = 1; ok && i < text->size(); ++i)
        ok = std::isxdigit(static_cast<unsigned char>((*text)[i])) != 0;
    if (!ok)
        throw UsageError("cor inválida para --" + std::string(name) + ": " + *text + " (use #RRGGBB)");
    return QColor(QString::fromStdString(*text));
}

void parsePictureOptions(const ParsedOptions& options, QrPictureRequest& request)
{
    // The request's current values serve as fallbacks, so an absent option leaves its field as it
    // was.
    request.pxmag = integerOption(options, "pxmag", request.pxmag, 1, 10);
    request.symbolColor = colourOption(options, "fg", request.symbolColor);
    request.backColor = colourOption(options, "bg", request.backColor);
    request.count = integerOption(options, "count", request.count, 1, QR_PLS_MAX);
    request.columns = integerOption(options, "columns", request.columns, 1, QR_PLS_MAX);
    request.match = options.has("match");
}

QrRendering renderQrPicture(const QByteArray& data, const QrPictureRequest& request)
{
    QrRendering result{std::make_unique<TQRCode>()};
    TQRCode& qr = *result.qr;
    qr.SetSymbolEnabled(false);  // one paint once everything is set
    qr.SetPxmag(request.pxmag);
    qr.SetEclevel(request.eclevel);
    qr.SetEmode(request.emode);
    qr.SetMasktype(request.masktype);
    qr.SetSymbolColor(request.symbolColor);
    qr.SetBackColor(request.backColor);
    qr.SetNumbering(nbrNone);  // no comment space: numbers would cover neighbouring symbols
    qr.SetColumn(request.columns);
    qr.SetMatch(request.match);
    qr.SetCode(data);
    qr.SetCount(request.count);

    // Asked only after data, count, level and mode are set, as the answer depends on them. Zero
    // means no version fits.
    const int version = request.version != 0 ? request.version : qr.SmallestFittingVersion();
    // Without a fitting version, why the data does not fit the largest.
    result.fit = qr.FitsVersion(version != 0 ? version : QR_VER_MAX);
    if (result.fit == QRFit::Fits) {
        // The version must be in place before painting is enabled, or the one paint would use
        // another.
        qr.SetVersion(version);
        qr.SetSymbolEnabled(true);
    }
    return result;
}

void writeQrPicture(const TQRCode& qr, const std::string& path)
{
    WriteSymbolPicture(symbolPicture(qr), QString::fromStdString(path));
}

void printQrBlocks(const TQRCode& qr, std::ostream& out, bool ansiColours)
{
    const ModuleGrid grid(symbolPicture(qr));
    // Each text line covers rows y and y + 1. With an odd height of 33 the last pass has y = 32,
    // and the missing row 33 counts as light.
    for (int y = 0; y < grid.height(); y += 2) {
        if (ansiColours)
            out << "\x1b[30;47m";
        for (int x = 0; x < grid.width(); ++x) {
            const bool top = grid.isDark(x, y);
            const bool bottom = y + 1 < grid.height() && grid.isDark(x, y + 1);
            out << (top ? (bottom ? "█" : "▀") : (bottom ? "▄" : " "));
        }
        // Colours are reset before the line break so the background does not run on past the
        // picture.
        out << (ansiColours ? "\x1b[0m\n" : "\n");
    }
}
