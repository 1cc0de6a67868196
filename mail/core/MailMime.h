#pragma once

#include "mail/core/MailMessage.h"

#include <curl/curl.h>

#include <memory>

struct CurlSlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlMimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistFree>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeFree>;

// Appends one line; the list takes a copy. Throws std::bad_alloc when curl cannot.
void appendToList(CurlSlist& list, const QByteArray& line);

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
