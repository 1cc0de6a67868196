#pragma once
// A QR picture as a file, in the format the file's ending names: SVG (".svg", the dark
// modules as vector shapes), BMP (".bmp") or PNG (anything else). Written whole through
// picture/FileWriting.h.
#include <QColor>
#include <QImage>
#include <QString>

// A picture of symbols at pxmag pixels per module whose dark modules are exactly
// symbolColor.
struct SymbolPicture {
    const QImage& image;
    int pxmag;
    QColor symbolColor;
    QColor backColor;
};

// The picture's modules, one cell per module: every module edge lies on a multiple of pxmag.
class ModuleGrid {
public:
    explicit ModuleGrid(const SymbolPicture& picture)
        : mImage(picture.image), mScale(picture.pxmag), mDark(picture.symbolColor.rgb())
    {
    }
    int width() const { return mImage.width() / mScale; }
    int height() const { return mImage.height() / mScale; }
    bool isDark(int x, int y) const { return mImage.pixel(x * mScale, y * mScale) == mDark; }

private:
    const QImage& mImage;
    int mScale;
    QRgb mDark;
};

// Writes picture to path; throws as WriteWholeFile (picture/FileWriting.h), path then
// being as before.
void WriteSymbolPicture(const SymbolPicture& picture, const QString& path);
