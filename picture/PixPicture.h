#pragma once
// The payment code's QR picture as Dovrel shows, copies, saves and e-mails it.
#include <QByteArray>
#include <QColor>
#include <QImage>

// The picture file written beside the program, and the name it carries in the e-mail.
inline constexpr const char* kPixPictureFileName = "Qrcode.png";

// One symbol at the smallest version that holds the code as a single 8-bit segment,
// level L, automatic mask, 3 pixels per module, a 4-module quiet zone.
QImage RenderPixPicture(const QByteArray& code, const QColor& symbolColor, const QColor& backColor);
