#pragma once
// A printable payment poster: title, merchant, amount and key around the QR symbol,
// the symbol drawn as vector rectangles, for a PDF file or a printer page.
#include <QColor>
#include <QPageSize>
#include <QString>

#include <optional>

class QPaintDevice;

// Smaller modules do not print and scan reliably.
inline constexpr double kMinPosterModuleMm = 0.5;

enum class PosterPage { A4, A5, A6, Card };
QPageSize PosterPageSize(PosterPage page);

struct PosterColors {
    QColor symbol = Qt::black;
    QColor background = Qt::white;
};

// A warning when the symbol is not clearly darker than its background, which many
// phones cannot read; nothing otherwise.
std::optional<QString> PosterContrastWarning(const PosterColors& colors);

// Paints the poster for code on one page of device (a QPdfWriter or a QPrinter), the
// symbol as large as the page allows. Returns the module size in millimetres.
// Throws std::runtime_error with a message for the user, before painting anything, when
// code is not a payment code or the page cannot hold modules of kMinPosterModuleMm.
double PaintPixPoster(QPaintDevice& device, const QString& code, const PosterColors& colors);

// Writes the poster as a one-page PDF through a temporary file beside path; returns
// the module size in millimetres. Throws as PaintPixPoster and WriteWholeFile
// (picture/FileWriting.h); path is then left as it was.
double WritePixPoster(const QString& path, const QString& code, const QPageSize& page,
                      const PosterColors& colors);
