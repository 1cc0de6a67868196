#include "mail/core/HeaderField.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace {

constexpr qsizetype kMaxLine = 78;            // RFC 5322's recommended line length
constexpr qsizetype kMaxEncodedLine = 76;     // RFC 2047's for lines with encoded words
constexpr QByteArrayView kWordStart = "=?UTF-8?B?";
constexpr QByteArrayView kWordEnd = "?=";
constexpr QByteArrayView kFold = "\r\n ";

bool isPrintableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// Folds before the blanks between words; nullopt when the value must be encoded instead.
std::optional<QByteArray> foldPlain(const QByteArray& head, const QString& value)
{
    if (!isPrintableAscii(value) || value.contains(QLatin1String("=?")) || value.startsWith(QLatin1Char(' '))
        || value.endsWith(QLatin1Char(' ')))
        return std::nullopt;
    QByteArray field = head;
    qsizetype lineLength = field.size();
    const QByteArray text = value.toLatin1();
    qsizetype at = 0;
    while (at < text.size()) {
        // One run of blanks (none before the first word) and the word after it.
        qsizetype wordStart = at;
        while (wordStart < text.size() && text[wordStart] == ' ')
            ++wordStart;
        qsizetype wordEnd = text.indexOf(' ', wordStart);
        if (wordEnd < 0)
            wordEnd = text.size();
        const QByteArrayView piece(text.constData() + at, wordEnd - at);
        if (at > 0 && lineLength + piece.size() > kMaxLine) {
            field += "\r\n";
            lineLength = 0;
        }
        if (lineLength + piece.size() > kMaxLine)
            return std::nullopt;
        field += piece;
        lineLength += piece.size();
        at = wordEnd;
    }
    return field;
}

// The value's UTF-8 bytes cut into pieces of at most maxBytes each, on character boundaries.
QList<QByteArray> utf8Pieces(const QString& value, qsizetype firstMaxBytes, qsizetype maxBytes)
{
    QList<QByteArray> pieces{QByteArray()};
    qsizetype limit = firstMaxBytes;
    for (qsizetype i = 0; i < value.size();) {
        const qsizetype length = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QByteArray character = QStringView(value).mid(i, length).toUtf8();
        if (pieces.last().size() + character.size() > limit) {
            pieces.append(QByteArray());
            limit = maxBytes;
        }
        pieces.last() += character;
        i += length;
    }
    return pieces;
}

// Base64 bytes that fit in the characters left on a line, in whole groups of four.
qsizetype bytesFitting(qsizetype charactersLeft)
{
    return (charactersLeft - kWordStart.size() - kWordEnd.size()) / 4 * 3;
}

QByteArray encodeWords(const QByteArray& head, const QString& value)
{
    const qsizetype first = bytesFitting(kMaxEncodedLine - head.size());
    const qsizetype next = bytesFitting(kMaxEncodedLine - 1);
    QByteArray field = head;
    bool firstWord = true;
    for (const QByteArray& piece : utf8Pieces(value, first, next)) {
        if (!firstWord)
            field += kFold;
        field += kWordStart;
        field += piece.toBase64();
        field += kWordEnd;
        firstWord = false;
    }
    return field;
}

} // namespace

QByteArray foldedHeaderField(const char* name, const QString& value)
{
    const QByteArray head = QByteArray(name) + ": ";
    if (value.isEmpty())
        return head;
    if (auto folded = foldPlain(head, value))
        return *folded;
    return encodeWords(head, value);
}
