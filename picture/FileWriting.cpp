#include "picture/FileWriting.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

QString WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return QStringLiteral("não é um arquivo comum");
    // Unbuffered: QSaveFile::commit() does not see a write that fails while its buffer is
    // flushed, and would rename a cut file into place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(bytes) != bytes.size())
        return file.errorString(); // the uncommitted temporary file is removed
    return file.commit() ? QString() : file.errorString();
}

QByteArray EncodedPicture(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, format) ? bytes : QByteArray();
}
