#pragma once
// Real parts for the mail tests: an aiosmtpd server on 127.0.0.1, a throw-away CA made
// with openssl, a server that never answers, and Python's email package as the reader.

#include "tests/support/LinuxPrograms.h"
#include "tests/support/PrintTo.h"

#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>

// On Windows the tests that need these servers are skipped; there a script sends through a
// server started outside Wine instead (tests/windows/cli_mail_test.sh).
#define SKIP_WITHOUT_TEST_SERVERS() SKIP_WITHOUT_LINUX_PROGRAMS("the Linux test servers")

// smtp_server.py in its own process; stopped when this goes away.
class SmtpTestServer {
public:
    // extraArgs: "--cert FILE --key FILE" for STARTTLS (required; "--starttls-optional"
    // offers it only, "--implicit-tls" speaks TLS from the first byte, "--client-ca FILE" requires
    // a client certificate that CA issued), "--user U --password P" to
    // require AUTH ("--no-auth-login" to offer PLAIN only), "--refuse ADDRESS" to refuse
    // a recipient, "--refuse-ehlo" to answer EHLO with 502, "--at-data hang|drop" to
    // never answer the message or to close the connection once it is in, "--silent" to accept
    // connections and never answer at all. Lines over 998 characters are always refused.
    explicit SmtpTestServer(const QStringList& extraArgs = {});
    ~SmtpTestServer();

    int port() const { return port_; }
    // The received messages' files (.eml), oldest first.
    QStringList messages() const;
    // Sender, recipients and the logged-in user ("" without login) of a message.
    QStringList envelope(const QString& messageFile) const;

private:
    QTemporaryDir outDir_;
    QProcess process_;
    int port_ = 0;
};

// Accepts connections and never says a word.
class SilentServer : public SmtpTestServer {
public:
    SilentServer() : SmtpTestServer({QStringLiteral("--silent")}) {}
};

// A CA, another CA, a server certificate for 127.0.0.1 and one for "other.example", and a
// client certificate, all issued by the first CA. The client's certificate comes as a PKCS#12
// bundle, as PEM with its key inside, and as PEM beside its key locked with a password.
struct TestCertificates {
    TestCertificates();
    QTemporaryDir dir;
    QString caFile, otherCaFile;
    QString serverCert, serverKey;
    QString wrongHostCert, wrongHostKey;
    QString clientBundle, clientWithKey, clientCert, clientLockedKey;
    static constexpr const char* kClientPassword = "senha-do-certificado"; // the bundle's and the locked key's
};

// A fixture whose suite shares one set of TestCertificates, made before its first case where the
// test servers run and removed after its last.
template <typename Base = testing::Test>
class WithTestCertificates : public Base {
protected:
    static void SetUpTestSuite()
    {
        if (kLinuxProgramsRun)
            certificates = std::make_unique<TestCertificates>();
    }
    static void TearDownTestSuite() { certificates.reset(); }
    static inline std::unique_ptr<TestCertificates> certificates;
};

// Parses a received message with Python's email package (see inspect_message.py) and
// writes the inline picture's bytes to picturePath.
QJsonObject inspectMessage(const QString& messageFile, const QString& picturePath);

// A QR picture drawn by qrcodegen, to send as the inline part.
QImage qrPicture(const std::string& text);

// A payment code with the characters that HTML must escape.
inline const QString kCodeWithMarkup = QStringLiteral(
    "00020126360014br.gov.bcb.pix0114+5511999999999520400005303986540510.005802BR"
    "5916Loja A&B <\"x\">6009SAO PAULO62070503***63041D3F");
