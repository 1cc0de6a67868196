#pragma once
// Every file Dovrel writes goes through here: written whole to a temporary file beside
// the target and renamed over it only when complete, so a failed write leaves the old
// file (or none) and no temporary file behind.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <filesystem>
#include <stdexcept>

// path as a message shows it: with the system's separators (C:\saida\cartaz.pdf on Windows).
QString ShownPath(const QString& path);
// The same for a file-system path, whatever the system's file-name encoding.
QString ShownPath(const std::filesystem::path& path);

// The failure to write path, for the user: "Não foi possível gravar <path>: <why>", the path shown.
std::runtime_error WriteFailure(const QString& path, const QString& why);

// Writes bytes to path; throws WriteFailure when it cannot. A path that names something
// other than a regular file (a device, a folder) is refused: the rename would replace that
// entry rather than write to it.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

// picture encoded in format ("PNG", "BMP"), or empty when it cannot be encoded. The
// picture is encoded in memory first, so a failing disk never interrupts the encoder.
QByteArray EncodedPicture(const QImage& picture, const char* format);
