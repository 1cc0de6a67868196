/*
 * Encodes a picture of symbols in the format chosen by the path's ending and hands the bytes to
 * WriteWholeFile. SVG is built here from the modules that ModuleGrid samples out of the image; BMP
 * and PNG come from EncodedPicture. The whole encoding is in memory before any writing starts.
 */
#include "picture/SymbolPictureFile.h"

#include "picture/FileWriting.h"
#include "qrcode/component/QRDarkRuns.h"

#include <QByteArray>

namespace {

// One path of horizontal dark runs in module units, scaled to pxmag pixels per module.
QByteArray svgPicture(const SymbolPicture& picture)
{
    const ModuleGrid grid(picture);
    const int m = picture.pxmag;
    QByteArray path;
    forEachDarkRun(grid.width(), grid.height(), [&](int row, int column) { return grid.isDark(column, row); },
                   [&](int row, int column, int length) {
                       const QByteArray run = QByteArray::number(length);
                       // Each run is a closed rectangle one module high: row 2, column 4, length 3
                       // gives "M4,2h3v1h-3z".
                       path += "M" + QByteArray::number(column) + "," + QByteArray::number(row) + "h" + run + "v1h-" +
                               run + "z";
                   });
    const QByteArray w = QByteArray::number(grid.width());
    const QByteArray h = QByteArray::number(grid.height());
    // Width and height are in pixels but the viewBox is in modules, and this difference alone
    // scales the path by pxmag.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           QByteArray::number(grid.width() * m) + "\" height=\"" + QByteArray::number(grid.height() * m) +
           "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n"
           "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + picture.backColor.name().toLatin1() +
           "\"/>\n<path fill=\"" + picture.symbolColor.name().toLatin1() + "\" d=\"" + path + "\"/>\n</svg>\n";
}

} // namespace

void WriteSymbolPicture(const SymbolPicture& picture, const QString& path)
{
    const QByteArray bytes = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)
                                 ? svgPicture(picture)
                                 : EncodedPicture(picture.image,
                                                  path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ? "BMP" : "PNG");
    // The image is tested as well because a null one still yields SVG text, of size 0 by 0, so the
    // bytes would not be empty.
    if (bytes.isEmpty() || picture.image.isNull())
        throw WriteFailure(path, QStringLiteral("a figura não foi gerada"));
    WriteWholeFile(path, bytes);
}
