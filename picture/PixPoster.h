#pragma once
// A printable payment poster: title, merchant, amount and key around the QR symbol,
// the symbol drawn as vector rectangles, for a PDF file or a printer page.
#include <QColor>
#include <QPageSize>
#include <QString>

#include <stdexcept>

class QPaintDevice;

// A poster that cannot be made; what() is a Portuguese message for the user.
class PosterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Smaller modules do not print and scan reliably.
inline constexpr double kMinPosterModuleMm = 0.5;

enum class PosterPage { A4, A5, A6, Card };
QPageSize PosterPageSize(PosterPage page);

struct PosterColors {
    QColor symbol = Qt::black;
    QColor background = Qt::white;
};

// A warning when the symbol is not clearly darker than its background, which many
// phones cannot read; empty otherwise.
QString PosterContrastWarning(const PosterColors& colors);

// Paints the poster for code on one page of device (a QPdfWriter or a QPrinter), the
// symbol as large as the page allows. Returns the module size in millimetres.
// Throws PosterError, before painting anything, when code is not a payment code or
// the page cannot hold modules of kMinPosterModuleMm.
double PaintPixPoster(QPaintDevice& device, const QString& code, const PosterColors& colors);

// Writes the poster as a one-page PDF through a temporary file beside path; returns
// the module size in millimetres. Throws PosterError; path is then left as it was.
double WritePixPoster(const QString& path, const QString& code, const QPageSize& page,
                      const PosterColors& colors);
