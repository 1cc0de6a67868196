#pragma once

#include "mail/core/MailMessage.h"

#include "net/Curl.h"

#include <QByteArray>

// appendToList (net/Curl.h) for the lines the message is built from.
inline void appendToList(CurlSlist& list, const QByteArray& line)
{
    appendToList(list, line.constData());
}

// The message headers (From, To, Subject, priority, Organization, X-Mailer, Date,
// Message-ID) and the top Content-Type; libcurl adds the boundary and MIME-Version.
CurlSlist buildMailHeaders(const MailMessage& message);

// The body tree on the given easy handle:
//   multipart/alternative
//     text/plain; charset=utf-8 (the message as text)
//     multipart/related; type="text/html"
//       text/html; charset=utf-8
//       the picture, inline, Content-ID <qrcode>, base64
CurlMime buildMailBody(CURL* easy, const MailMessage& message);
