/*
 * Supplies the mail tests with an SMTP server process, throw-away certificates, a message reader
 * and a QR picture. run() starts python3 or openssl, waits for the end and turns a failure into an
 * exception; the certificate helpers and inspectMessage() build on it. SmtpTestServer instead
 * keeps its child running: the constructor returns once it has read the port, and messages() and
 * envelope() later read the files left in the temporary folder that the server was given.
 */
#include "tests/support/MailTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <qrcodegen/qrcodegen.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScripts = QStringLiteral(DOVREL_MAIL_TEST_DIR);

QByteArray run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    // waitForFinished() is also false for a program that could not be started, so this covers a
    // missing program, a run over 60 seconds, a crash and a non-zero exit alike.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
                                  + QString::fromUtf8(process.readAllStandardError()))
                                     .toStdString());
    return process.readAllStandardOutput();
}

void makeCa(const QString& dir, const QString& name)
{
    // With -x509 the request is signed by its own key, and -nodes leaves that key without a
    // password, so signing with it later needs no prompt.
    run(QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
         "-keyout", dir + "/" + name + ".key", "-out", dir + "/" + name + ".pem", "-subj", "/CN=" + name,
         "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"});
}

// A certificate issued by the CA "ca" in dir, with these extensions.
void makeLeafCertificate(const QString& dir, const QString& name, const QByteArray& extensionLines)
{
    const QString base = dir + "/" + name;
    run(QStringLiteral("openssl"), {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                    "-keyout", base + ".key", "-out", base + ".csr", "-subj", "/CN=" + name});
    QFile extensions(base + ".ext");
    if (!extensions.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the certificate extensions");
    extensions.write(extensionLines);
    // Closing flushes the lines to disk before openssl, a separate process, opens the file.
    extensions.close();
    run(QStringLiteral("openssl"), {"x509", "-req", "-in", base + ".csr", "-CA", dir + "/ca.pem", "-CAkey",
                                    dir + "/ca.key", "-CAcreateserial", "-days", "2", "-out", base + ".pem",
                                    "-extfile", base + ".ext"});
}

void makeServerCertificate(const QString& dir, const QString& name, const QString& altName)
{
    makeLeafCertificate(dir, name, "subjectAltName=" + altName.toUtf8() + "\nextendedKeyUsage=serverAuth\n");
}

void makeClientCertificate(const QString& dir, const QString& name, const QString& password)
{
    makeLeafCertificate(dir, name, "extendedKeyUsage=clientAuth\n");
    const QString base = dir + "/" + name;
    run(QStringLiteral("openssl"), {"pkcs12", "-export", "-in", base + ".pem", "-inkey", base + ".key", "-passout",
                                    "pass:" + password, "-out", base + ".p12"});
    run(QStringLiteral("openssl"), {"pkey", "-in", base + ".key", "-aes256", "-passout", "pass:" + password, "-out",
                                    base + "-locked.key"});
    // The certificate comes first and its unlocked key after it, both taken unchanged from the PEM
    // files made above.
    QFile withKey(base + "-with-key.pem");
    if (!withKey.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the client certificate with its key");
    for (const QString& part : {base + ".pem", base + ".key"}) {
        QFile file(part);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + part.toStdString());
        withKey.write(file.readAll());
    }
}

} // namespace

SmtpTestServer::SmtpTestServer(const QStringList& extraArgs)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(kPython, QStringList{kScripts + "/smtp_server.py", outDir_.path()} + extraArgs);
    // The second condition drains lines already buffered when no new data comes, for instance
    // after the server has ended. A chunk without a full line is left in the buffer until the rest
    // arrives.
    while (process_.waitForReadyRead(30000) || process_.canReadLine()) {
        if (!process_.canReadLine())
            continue;
        const QByteArray line = process_.readLine().trimmed();
        // "PORT 2525" gives 2525, the text from index 5 on; other lines are skipped.
        if (line.startsWith("PORT ")) {
            port_ = line.mid(5).toInt();
            return;
        }
    }
    throw std::runtime_error("the test SMTP server did not start");
}

SmtpTestServer::~SmtpTestServer()
{
    process_.closeWriteChannel(); // the server stops at the end of its input
    // The wait after kill() lets the child end before process_ is destroyed. outDir_ is declared
    // before process_, so its folder goes last.
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

QStringList SmtpTestServer::messages() const
{
    QStringList files;
    // The order is that of the names, so oldest first holds as long as the server's numbering
    // sorts as text.
    for (const QString& name : QDir(outDir_.path()).entryList({"message-*.eml"}, QDir::Files, QDir::Name))
        files << outDir_.filePath(name);
    return files;
}

QStringList SmtpTestServer::envelope(const QString& messageFile) const
{
    // "message-1.eml" becomes "message-1.envelope". A file that cannot be opened gives an empty
    // list, while an empty one gives a list with one empty string.
    QFile file(QString(messageFile).replace(".eml", ".envelope"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

TestCertificates::TestCertificates()
{
    const QString path = dir.path();
    // "ca" has to exist before the leaf certificates, which are signed with its ca.pem and ca.key.
    // Nothing is signed by "other-ca".
    makeCa(path, QStringLiteral("ca"));
    makeCa(path, QStringLiteral("other-ca"));
    makeServerCertificate(path, QStringLiteral("server"), QStringLiteral("IP:127.0.0.1"));
    makeServerCertificate(path, QStringLiteral("wrong-host"), QStringLiteral("DNS:other.example"));
    makeClientCertificate(path, QStringLiteral("client"), QString::fromLatin1(kClientPassword));
    caFile = path + "/ca.pem";
    otherCaFile = path + "/other-ca.pem";
    serverCert = path + "/server.pem";
    serverKey = path + "/server.key";
    wrongHostCert = path + "/wrong-host.pem";
    wrongHostKey = path + "/wrong-host.key";
    clientBundle = path + "/client.p12";
    clientWithKey = path + "/client-with-key.pem";
    clientCert = path + "/client.pem";
    clientLockedKey = path + "/client-locked.key";
}

QJsonObject inspectMessage(const QString& messageFile, const QString& picturePath)
{
    return QJsonDocument::fromJson(run(kPython, {kScripts + "/inspect_message.py", messageFile, picturePath})).object();
}

QImage qrPicture(const std::string& text)
{
    const auto symbol = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::LOW);
    constexpr int margin = 4;
    constexpr int scale = 3;
    // The smallest symbol, 21 modules wide, becomes 29 with both margins and 87 pixels at this
    // scale.
    const int modules = symbol.getSize() + 2 * margin;
    QImage picture(modules * scale, modules * scale, QImage::Format_Grayscale8);
    // Pixel 0 maps to module 0 / 3 - 4 = -4, and qrcodegen reports modules outside the symbol as
    // light, which paints the margin. Pixel 12 is the first of module 0.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.scanLine(y)[x] = symbol.getModule(x / scale - margin, y / scale - margin) ? 0 : 255;
    return picture;
}
