// Runs the built dovrel-cli mail against a real SMTP server, as a user would.
#include "tests/support/CliRun.h"
#include "tests/support/MailTestSupport.h"

#include "tests/support/QrDecodeImage.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QStringList kPixOptions = {"--key", "loja@example.com", "--amount", "12.50", "--decimal-point",
                                 "--merchant", "LOJA", "--city", "SAO PAULO"};

struct CliCase {
    const char* name;
    bool tls;                 // STARTTLS with a login, trusting the test CA
    QStringList serverArgs;
    QStringList extraArgs;
    int exitCode;
    QString errContains;
};
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

class CliMailTest : public testing::TestWithParam<CliCase> {
protected:
    static void SetUpTestSuite() { certificates = new TestCertificates; }
    static void TearDownTestSuite() { delete certificates; }
    static TestCertificates* certificates;
};
TestCertificates* CliMailTest::certificates = nullptr;

TEST_P(CliMailTest, SendsThePaymentCodeOrSaysWhyNot)
{
    const CliCase& param = GetParam();
    const QTemporaryDir dir;
    QFile password(dir.filePath("password"));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    password.write("s3nha\n");
    password.close();

    QStringList serverArgs = param.serverArgs;
    QStringList args = {"mail", "--to", "cliente@example.net", "--server", "127.0.0.1"};
    if (param.tls) {
        serverArgs << "--cert" << certificates->serverCert << "--key" << certificates->serverKey << "--user"
                   << "loja@example.com" << "--password" << "s3nha";
        args << "--user" << "loja@example.com" << "--password-file" << password.fileName() << "--cafile"
             << certificates->caFile;
    } else {
        args << "--from" << "loja@example.com" << "--no-tls";
    }
    SmtpTestServer server(serverArgs);
    args << "--port" << QString::number(server.port()) << param.extraArgs << kPixOptions;

    const CliRun run = runDovrelCli(args);

    EXPECT_EQ(run.exitCode, param.exitCode) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(param.errContains)) << run.err.toStdString();
    ASSERT_EQ(server.messages().size(), param.exitCode == 0 ? 1 : 0);
    if (param.exitCode != 0)
        return;
    EXPECT_EQ(run.out, "Qrcode Enviado !!!\n");
    const CliRun pix = runDovrelCli(QStringList{"pix"} + kPixOptions);
    ASSERT_EQ(pix.exitCode, 0);
    const QJsonObject parsed = inspectMessage(server.messages().first(), dir.filePath("inline.png"));
    const auto decoded = decodeImage(QImage(dir.filePath("inline.png"), "PNG"));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].bytes, pix.out.trimmed().toStdString());
    EXPECT_TRUE(parsed["html"].toString().contains(QString::fromUtf8(pix.out.trimmed())));
    EXPECT_EQ(server.envelope(server.messages().first()).last(), param.tls ? "loja@example.com" : "");
}

// Refused before any connection: a server that is not there is never reached.
TEST(CliMailRefusals, BadInputExitsTwoWithOneLine)
{
    const QTemporaryDir dir;
    const auto passwordFile = [&](const QByteArray& content) {
        QFile file(dir.filePath(QString::number(content.size())));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const QStringList mail = {"mail", "--to", "cliente@example.net", "--server", "127.0.0.1", "--no-tls",
                              "--from", "loja@example.com"};
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {mail + QStringList{"--amount", "1.00", "--decimal-point"}, "dovrel-cli mail: Chave Pix não pode ser em branco\n"},
        {mail + kPixOptions + QStringList{"--description", "linha\nquebrada"},
         "dovrel-cli mail: --description não aceita caracteres de controle\n"},
        {mail + kPixOptions + QStringList{"--port", "99999999999999999999"},
         "dovrel-cli mail: valor inválido para --port: 99999999999999999999 (use 1..65535)\n"},
        {mail + kPixOptions + QStringList{"--port", "70000"}, "dovrel-cli mail: valor inválido para --port: 70000 (use 1..65535)\n"},
        {mail + kPixOptions + QStringList{"--port", "-25"}, "dovrel-cli mail: valor inválido para --port: -25 (use 1..65535)\n"},
        {mail + kPixOptions + QStringList{"--password-file", "/dev/zero"},
         "dovrel-cli mail: arquivo de senha longo demais (mais de 4096 bytes): /dev/zero\n"},
        {mail + kPixOptions + QStringList{"--password-file", passwordFile(QByteArray(4097, 'a'))},
         "dovrel-cli mail: arquivo de senha longo demais (mais de 4096 bytes): " + dir.filePath("4097") + "\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = runDovrelCli(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.err.toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(QString::fromUtf8(run.err), c.err);
    }
}

// The longest password file still accepted: its first line, line break excluded, is the password.
TEST_F(CliMailTest, PasswordFileOfFourKilobytesIsRead)
{
    const QTemporaryDir dir;
    QFile password(dir.filePath("password"));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    password.write("s3nha\r\n" + QByteArray(4096 - 7, '#'));
    password.close();
    SmtpTestServer server({"--cert", certificates->serverCert, "--key", certificates->serverKey, "--user",
                           "loja@example.com", "--password", "s3nha"});
    const CliRun run = runDovrelCli(QStringList{"mail", "--to", "cliente@example.net", "--server", "127.0.0.1",
                                                "--port", QString::number(server.port()), "--user",
                                                "loja@example.com", "--password-file", password.fileName(),
                                                "--cafile", certificates->caFile}
                                    + kPixOptions);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(server.messages().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliMailTest,
    testing::Values(CliCase{"Plain", false, {}, {}, 0, "Inicio da transmissão..."},
                    CliCase{"StartTlsWithLogin", true, {}, {"--subject", "Pedido 7"}, 0, "250 Message accepted"},
                    CliCase{"RefusedRecipient", false, {"--refuse", "cliente@example.net"}, {}, 1,
                            "cliente@example.net:5.1.1 Mailbox unavailable"},
                    CliCase{"PasswordOnTheCommandLine", false, {}, {"--password", "s3nha"}, 2, "--password"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
