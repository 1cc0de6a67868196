#include "cli/QrPictureOutput.h"

#include "picture/FileWriting.h"
#include "qrcode/component/QRDarkRuns.h"

#include <QString>

#include <ostream>
#include <stdexcept>

namespace {

// The picture at one cell per module: every module edge lies on a multiple of Pxmag.
class ModuleGrid {
public:
    explicit ModuleGrid(const TQRCode& qr)
        : image_(qr.Image()), scale_(qr.Pxmag()), dark_(qr.SymbolColor().rgb())
    {
    }
    int width() const { return image_.width() / scale_; }
    int height() const { return image_.height() / scale_; }
    bool isDark(int x, int y) const { return image_.pixel(x * scale_, y * scale_) == dark_; }

private:
    const QImage& image_;
    int scale_;
    QRgb dark_;
};

bool endsWith(const std::string& text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    return QString::fromStdString(text.substr(text.size() - suffix.size()))
               .compare(QString::fromUtf8(suffix.data(), qsizetype(suffix.size())), Qt::CaseInsensitive) == 0;
}

// One path of horizontal dark runs in module units, scaled to Pxmag pixels per module.
QByteArray svgPicture(const TQRCode& qr)
{
    const ModuleGrid grid(qr);
    const int m = qr.Pxmag();
    QByteArray path;
    forEachDarkRun(grid.width(), grid.height(), [&](int row, int column) { return grid.isDark(column, row); },
                   [&](int row, int column, int length) {
                       const QByteArray run = QByteArray::number(length);
                       path += "M" + QByteArray::number(column) + "," + QByteArray::number(row) + "h" + run + "v1h-" +
                               run + "z";
                   });
    const QByteArray w = QByteArray::number(grid.width());
    const QByteArray h = QByteArray::number(grid.height());
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           QByteArray::number(grid.width() * m) + "\" height=\"" + QByteArray::number(grid.height() * m) +
           "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n"
           "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + qr.BackColor().name().toLatin1() +
           "\"/>\n<path fill=\"" + qr.SymbolColor().name().toLatin1() + "\" d=\"" + path + "\"/>\n</svg>\n";
}

} // namespace

QColor colourOption(const ParsedOptions& options, std::string_view name, const QColor& fallback)
{
    const auto text = options.value(name);
    if (!text)
        return fallback;
    bool ok = text->size() == 7 && (*text)[0] == '#';
    for (std::size_t i = 1; ok && i < text->size(); ++i)
        ok = std::isxdigit(static_cast<unsigned char>((*text)[i])) != 0;
    if (!ok)
        throw UsageError("cor inválida para --" + std::string(name) + ": " + *text + " (use #RRGGBB)");
    return QColor(QString::fromStdString(*text));
}

void parsePictureOptions(const ParsedOptions& options, QrPictureRequest& request)
{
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

    const int version = request.version != 0 ? request.version : qr.SmallestFittingVersion();
    // Without a fitting version, why the data does not fit the largest.
    result.fit = qr.FitsVersion(version != 0 ? version : QR_VER_MAX);
    if (result.fit == QRFit::Fits) {
        qr.SetVersion(version);
        qr.SetSymbolEnabled(true);
    }
    return result;
}

void writeQrPicture(const TQRCode& qr, const std::string& path)
{
    const QByteArray bytes = endsWith(path, ".svg") ? svgPicture(qr)
                                                    : EncodedPicture(qr.Image(), endsWith(path, ".bmp") ? "BMP" : "PNG");
    const QString why = bytes.isEmpty() ? QStringLiteral("a figura não foi gerada")
                                        : WriteWholeFile(QString::fromStdString(path), bytes);
    if (!why.isEmpty())
        throw std::runtime_error("não foi possível gravar " + path + ": " + why.toStdString());
}

void printQrBlocks(const TQRCode& qr, std::ostream& out, bool ansiColours)
{
    const ModuleGrid grid(qr);
    for (int y = 0; y < grid.height(); y += 2) {
        if (ansiColours)
            out << "\x1b[30;47m";
        for (int x = 0; x < grid.width(); ++x) {
            const bool top = grid.isDark(x, y);
            const bool bottom = y + 1 < grid.height() && grid.isDark(x, y + 1);
            out << (top ? (bottom ? "█" : "▀") : (bottom ? "▄" : " "));
        }
        out << (ansiColours ? "\x1b[0m\n" : "\n");
    }
}
