#pragma once

#include <QByteArray>
#include <QString>

// One outgoing e-mail: a single recipient, the HTML body and the inline QR picture.
struct MailMessage {
    QString from;          // envelope sender and "From" address
    QString to;            // the one recipient
    QString subject;
    QString html;          // the filled template, lines joined with CR LF
    QString text;          // the same message as plain text, for readers without HTML
    QByteArray picture;    // the picture file's bytes, sent inline with Content-ID <qrcode>
    QString pictureName;   // its file name, e.g. "Qrcode.png"
};

inline constexpr const char* kDefaultSubject = "Teste de envio de QrCode PIX via e-mail";
inline constexpr const char* kMailOrganization = "Dovrel";
inline constexpr const char* kPictureContentId = "qrcode";
