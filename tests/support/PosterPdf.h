#pragma once
// Test oracle for PDF files: poppler's command-line tools, run as a user would.
#include "tests/support/LinuxPrograms.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

#define SKIP_WITHOUT_PDF_TOOLS() SKIP_WITHOUT_LINUX_PROGRAMS("poppler's and librsvg's Linux tools")

// The first page rendered by pdftoppm at dpi; a null image when it fails.
QImage renderPdfPage(const QString& pdfPath, int dpi);

// The text pdftotext extracts, in reading order.
QString pdfText(const QString& pdfPath);

// The rows of `pdfimages -list` below its two header lines, one per raster image;
// nothing when pdfimages fails or prints no header.
std::optional<QStringList> pdfImageRows(const QString& pdfPath);

// Where a QR symbol painted in colour lies in a rendered page: the box of the
// pixels of that colour (other marks on the page must differ from it).
QRect colourBox(const QImage& page, const QColor& colour);

// The module size of the symbol in box in millimetres, from the top-left finder
// pattern, which is 7 modules wide.
double finderModuleMm(const QImage& page, const QRect& box, const QColor& colour, int dpi);
