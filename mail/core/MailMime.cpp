/*
 * Turns a MailMessage into what libcurl needs to send it: the list of header lines and the tree of
 * MIME parts. The two builders do not depend on each other, and each hands back an owning wrapper
 * that has to stay alive until the transfer is over. The helpers append one part at a time to a
 * tree under construction, and a failed allocation leaves as std::bad_alloc.
 */
#include "mail/core/MailMime.h"

#include "mail/core/HeaderField.h"

#include <QDateTime>
#include <QMimeDatabase>
#include <QUuid>

#include <new>

namespace {

// The sender's domain names the message; a login without one gets a name of no domain.
QByteArray messageId(const QString& from)
{
    const QString domain = from.contains(QLatin1Char('@')) ? from.section(QLatin1Char('@'), -1)
                                                            : QStringLiteral("localhost");
    return "<" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain.toLatin1() + ">";
}

void addTextPart(curl_mime* mime, const QByteArray& data, const char* type, const char* encoder)
{
    // The part belongs to mime from here on, so nothing has to free it separately when a later
    // step throws.
    curl_mimepart* part = curl_mime_addpart(mime);
    if (!part)
        throw std::bad_alloc();
    // libcurl copies the bytes, so callers may pass a temporary.
    checkCurl(curl_mime_data(part, data.constData(), size_t(data.size())));
    checkCurl(curl_mime_type(part, type));
    checkCurl(curl_mime_encoder(part, encoder));
}

void addPicturePart(curl_mime* mime, const MailMessage& message)
{
    curl_mimepart* part = curl_mime_addpart(mime);
    if (!part)
        throw std::bad_alloc();
    const QByteArray name = message.pictureName.toUtf8();
    // Only the extension counts, not the picture's bytes: "Qrcode.png" gives image/png, an unknown
    // extension application/octet-stream.
    const QByteArray type = QMimeDatabase().mimeTypeForFile(message.pictureName, QMimeDatabase::MatchExtension)
                                .name().toLatin1();
    checkCurl(curl_mime_data(part, message.picture.constData(), size_t(message.picture.size())));
    checkCurl(curl_mime_type(part, type.constData()));
    checkCurl(curl_mime_filename(part, name.constData()));
    checkCurl(curl_mime_encoder(part, "base64"));
    CurlSlist headers;
    appendToList(headers, QByteArray("Content-ID: <") + kPictureContentId + ">");
    appendToList(headers, "Content-Disposition: inline; filename=\"" + name + "\"");
    // The 1 hands the list over to the part, which then frees it. release() comes after the
    // checked call so that the list has one owner at each point.
    checkCurl(curl_mime_headers(part, headers.get(), 1));
    headers.release();
}

} // namespace

CurlSlist buildMailHeaders(const MailMessage& message)
{
    CurlSlist headers;
    appendToList(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    // toLatin1 loses nothing in the addresses once smtpInputProblem has passed them, as it refuses
    // what is outside ASCII.
    appendToList(headers, "From: <" + message.from.toLatin1() + ">");
    appendToList(headers, "To: <" + message.to.toLatin1() + ">");
    appendToList(headers, foldedHeaderField("Subject", message.subject));
    appendToList(headers, "Message-ID: " + messageId(message.from));
    appendToList(headers, "Priority: urgent");
    appendToList(headers, "X-Priority: 2");
    appendToList(headers, "Importance: high");
    appendToList(headers, QByteArray("Organization: ") + kMailOrganization);
    appendToList(headers, "X-Mailer: Dovrel " DOVREL_VERSION);
    // libcurl keeps this type for the top part and adds the boundary itself.
    appendToList(headers, "Content-Type: multipart/alternative");
    return headers;
}

CurlMime buildMailBody(CURL* easy, const MailMessage& message)
{
    CurlMime alternative(curl_mime_init(easy));
    CurlMime related(curl_mime_init(easy));
    if (!alternative || !related)
        throw std::bad_alloc();

    // In multipart/alternative the plainest form goes first, since readers show the last one they
    // can handle.
    addTextPart(alternative.get(), message.text.toUtf8(), "text/plain; charset=utf-8", "quoted-printable");

    // The HTML has to be the first part here: multipart/related takes its first part as the root
    // document.
    addTextPart(related.get(), message.html.toUtf8(), "text/html; charset=utf-8", "quoted-printable");
    addPicturePart(related.get(), message);

    curl_mimepart* relatedPart = curl_mime_addpart(alternative.get());
    if (!relatedPart)
        throw std::bad_alloc();
    checkCurl(curl_mime_subparts(relatedPart, related.get()));
    related.release(); // owned by relatedPart now
    checkCurl(curl_mime_type(relatedPart, "multipart/related; type=\"text/html\""));
    return alternative;
}
