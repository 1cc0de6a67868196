/*
 * Converts passwords between clear text and the marked form that is stored. Protecting encodes as
 * UTF-8, seals, applies Base64 and adds the marker; unprotecting undoes those steps in reverse.
 */
#include "secrets/PasswordProtection.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

namespace {

QLatin1String marker()
{
    return QLatin1String(kProtectedPasswordMarker);
}

} // namespace

QString passwordKeyFile()
{
    return QDir::toNativeSeparators(QFileInfo(userProtectionKeyFile()).filePath());
}

std::optional<QString> protectPassword(const QString& password)
{
    // This is a present but empty value, which callers can tell apart from the nullopt of a
    // failure.
    if (password.isEmpty())
        return QString();
    const QByteArray plain = password.toUtf8();
    const auto sealed = protectForUser(std::string_view(plain.constData(), std::size_t(plain.size())));
    if (!sealed)
        return std::nullopt;
    return marker() + QString::fromLatin1(QByteArray::fromStdString(*sealed).toBase64());
}

std::optional<QString> unprotectPassword(const QString& stored)
{
    if (!stored.startsWith(marker()))
        return stored;
    // Without the abort flag Qt skips invalid characters, and a damaged value would reach
    // unprotectForUser as different bytes.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(marker().size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const auto plain = unprotectForUser(std::string_view(decoded.decoded.constData(), std::size_t(decoded.decoded.size())));
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(QByteArray::fromStdString(*plain));
}
