#include "picture/FileWriting.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString ShownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString ShownPath(const std::filesystem::path& path)
{
    return ShownPath(QFileInfo(path).filePath());
}

std::runtime_error WriteFailure(const QString& path, const QString& why)
{
    return std::runtime_error("Não foi possível gravar " + ShownPath(path).toStdString() + ": " + why.toStdString());
}

void WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        throw WriteFailure(path, QStringLiteral("não é um arquivo comum"));
    // Unbuffered: QSaveFile::commit() does not see a write that fails while its buffer is
    // flushed, and would rename a cut file into place.
    QSaveFile file(path);
    // A failed write leaves the file uncommitted, and its temporary file is removed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit())
        throw WriteFailure(path, file.errorString());
}

QByteArray EncodedPicture(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, format) ? bytes : QByteArray();
}
