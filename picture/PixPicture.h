#pragma once
// The payment code's QR picture as Dovrel shows, copies, saves and e-mails it.
#include "picture/SymbolPictureFile.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

class TQRCode;

// The picture file in Dovrel's data folder (beside the program in a portable copy), and
// the name it carries in the e-mail.
inline constexpr const char* kPixPictureFileName = "Qrcode.png";

// Encodes code into symbol as every picture of a payment code has it: one symbol at
// the smallest version that holds the code as a single 8-bit segment, level L,
// automatic mask.
void SetPixSymbolCode(TQRCode& symbol, const QByteArray& code);

// That symbol at 3 pixels per module with a 4-module quiet zone.
QImage RenderPixPicture(const QByteArray& code, const QColor& symbolColor, const QColor& backColor);

// A picture RenderPixPicture or PrintablePixPicture made, with its pixels per module and
// the colours it was painted in, to write as a PNG or SVG file (picture/SymbolPictureFile.h).
SymbolPicture PixSymbolPicture(const QImage& picture);

// A picture RenderPixPicture made, at a size fit to print and send: the same modules,
// quiet zone and colours, each module 10 pixels or more and the whole 512 pixels or more
// across.
QImage PrintablePixPicture(const QImage& picture);

// Writes picture as a PNG file at path, whole or not at all; throws as WriteWholeFile
// (picture/FileWriting.h).
void SavePixPicture(const QImage& picture, const QString& path);
