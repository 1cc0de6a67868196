#pragma once
// dovrel-cli qr picture output: renders through TQRCode and writes PNG, BMP or SVG,
// or prints the picture to a terminal with block characters.
#include "cli/Options.h"
#include "qrcode/component/TQRCode.h"

#include <QByteArray>
#include <QColor>

#include <iosfwd>
#include <memory>
#include <string>

struct QrPictureRequest {
    int eclevel = QR_ECL_L;
    int emode = -1;
    int masktype = -1;
    int version = 0;  // 0: the smallest version every symbol fits
    int pxmag = 3;
    QColor symbolColor = Qt::black;
    QColor backColor = Qt::white;
    int count = 1;     // more than 1: a series, structured append up to 16 symbols
    int columns = 16;  // symbols per row of the picture
    bool match = false;
};

// The colour given for option name as #RRGGBB, fallback when it is absent; throws UsageError.
QColor colourOption(const ParsedOptions& options, std::string_view name, const QColor& fallback);

// The picture options (--pxmag, --fg, --bg, --count, --columns, --match); throws UsageError.
void parsePictureOptions(const ParsedOptions& options, QrPictureRequest& request);

struct QrRendering {
    std::unique_ptr<TQRCode> qr;
    // Fits when painted; otherwise why the data fits request.version (or no version),
    // and nothing was painted.
    QRFit fit = QRFit::Fits;
};

// Paints data once: at request.version, or at the smallest version every symbol fits
// (TQRCode::SmallestFittingVersion). After a fitting paint, SymbolDisped() false means
// the picture was too large to make.
QrRendering renderQrPicture(const QByteArray& data, const QrPictureRequest& request);

// Writes the picture: SVG when path ends in .svg, BMP when in .bmp, PNG otherwise,
// through a temporary file beside path that replaces it only when complete.
// Throws std::runtime_error when the file cannot be written; path is then as before.
void writeQrPicture(const TQRCode& qr, const std::string& path);

// The picture as text, two module rows per line; ansiColours forces dark on light so
// the symbol scans on any terminal theme.
void printQrBlocks(const TQRCode& qr, std::ostream& out, bool ansiColours);
