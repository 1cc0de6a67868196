// Runs the built dovrel-cli mail against a real SMTP server, as a user would.
#include "tests/support/CliRun.h"
#include "tests/support/MailTestSupport.h"

#include "tests/support/QrDecodeImage.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Has neither --from nor a login: each test adds its own, and the two lists must together give a
// complete sale.
const QStringList kPixOptions = {"--key", "loja@example.com", "--amount", "12.50", "--decimal-point",
                                 "--merchant", "LOJA", "--city", "SAO PAULO"};

// One run of `mail` against its own server. serverArgs configure the test server and extraArgs go
// to dovrel-cli. errContains is looked for on standard error in successful runs too, since the
// SMTP dialogue is reported there.
struct CliCase {
    const char* name;
    bool tls;                 // STARTTLS with a login, trusting the test CA
    QStringList serverArgs;
    QStringList extraArgs;
    int exitCode;
    QString errContains;
};
// Also used with TEST_F below. A test of that kind has no parameter and must not call GetParam().
class CliMailTest : public WithTestCertificates<testing::TestWithParam<CliCase>> {};

TEST_P(CliMailTest, SendsThePaymentCodeOrSaysWhyNot)
{
    SKIP_WITHOUT_TEST_SERVERS();
    const CliCase& param = GetParam();
    const QTemporaryDir dir;
    // Written for every case, used or not. The line break after the password is not part of it.
    QFile password(dir.filePath("password"));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    password.write("s3nha\n");
    password.close();

    QStringList serverArgs = param.serverArgs;
    QStringList args = {"mail", "--to", "cliente@example.net", "--server", "127.0.0.1"};
    // With TLS the login is an address and also serves as the sender, so no --from is given.
    // Without TLS there is no login by default, and the sender has to be named.
    if (param.tls) {
        serverArgs << "--cert" << certificates->serverCert << "--key" << certificates->serverKey << "--user"
                   << "loja@example.com" << "--password" << "s3nha";
        args << "--user" << "loja@example.com" << "--password-file" << password.fileName() << "--cafile"
             << certificates->caFile;
    } else {
        args << "--from" << "loja@example.com" << "--no-tls";
    }
    // The server must run before the port can go into the arguments, which is why --port is added
    // only now.
    SmtpTestServer server(serverArgs);
    args << "--port" << QString::number(server.port()) << param.extraArgs << kPixOptions;
    // The case table is built before any temporary folder exists, so it holds the word PASSWORD
    // where the file's path belongs. The anchors limit the replacement to an argument that is
    // exactly that word.
    args.replaceInStrings(QRegularExpression("^PASSWORD$"), password.fileName());

    // Both runs share this file, so the second one reads what the first one recorded.
    const QStringList history = {"DOVREL_HISTORY=" + dir.filePath("Historico.db")};
    const CliRun run = runDovrelCli(args, {}, history);

    EXPECT_EQ(run.exitCode, param.exitCode) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(param.errContains)) << run.err.toStdString();
    ASSERT_EQ(server.messages().size(), param.exitCode == 0 ? 1 : 0);
    // Handed out, and so in the history, only once the server took it.
    const CliRun kept = runDovrelCli({"history", "--json"}, {}, history);
    // --json prints one line per code, so the line breaks count the entries.
    EXPECT_EQ(kept.out.count('\n'), param.exitCode == 0 ? 1 : 0) << kept.out.toStdString();
    EXPECT_EQ(kept.out.contains("\"como\":\"dovrel-cli mail\""), param.exitCode == 0);
    // Everything below reads the first message, and a refused run has none.
    if (param.exitCode != 0)
        return;
    EXPECT_EQ(run.out, "Qrcode Enviado !!!\n");
    const CliRun pix = runDovrelCli(QStringList{"pix"} + kPixOptions);
    ASSERT_EQ(pix.exitCode, 0);
    const QJsonObject parsed = inspectMessage(server.messages().first(), dir.filePath("inline.png"));
    // The image is decoded and compared with what `pix` prints for the same options, so the
    // picture, the mail's text and the command line must all agree.
    const auto decoded = decodeImage(QImage(dir.filePath("inline.png"), "PNG"));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].bytes, pix.out.trimmed().toStdString());
    EXPECT_TRUE(parsed["html"].toString().contains(QString::fromUtf8(pix.out.trimmed())));
    const QStringList envelope = server.envelope(server.messages().first());
    EXPECT_EQ(envelope.first(), "loja@example.com");
    const int user = param.extraArgs.indexOf("--user");
    // The last envelope entry is the login the server saw, empty when there was none. For " joao "
    // in extraArgs, --user is at index 0 and its value at 1; the server must have seen "joao",
    // without the spaces.
    EXPECT_EQ(envelope.last(), param.tls ? "loja@example.com" : user >= 0 ? param.extraArgs[user + 1].trimmed() : "");
}

// Refused before any connection: a server that is not there is never reached.
TEST(CliMailRefusals, BadInputExitsTwoWithOneLine)
{
    const QTemporaryDir dir;
    // Names each file after its size, so 4097 bytes end up in a file called "4097", the path the
    // expected message spells out. The file is closed, and so fully written, when the lambda
    // returns.
    const auto passwordFile = [&](const QByteArray& content) {
        QFile file(dir.filePath(QString::number(content.size())));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    // A valid base for the cases that break only one thing. Cases about the server, the sender or
    // the login build their own list instead, since this one already has a server and a --from.
    const QStringList mail = {"mail", "--to", "cliente@example.net", "--server", "127.0.0.1", "--no-tls",
                              "--from", "loja@example.com"};
    // Each err is the whole of standard error, compared exactly. A port too large for any integer
    // type gets the same answer as 70000. /dev/zero never ends, so that case finishes only because
    // reading stops once the limit is passed; 4097 bytes are one too many.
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
        {QStringList{"mail", "--to", "cliente@example.net", "--server", "smtp.exemplo/x", "--from", "loja@example.com"}
             + kPixOptions,
         "dovrel-cli mail: Servidor SMTP inválido: smtp.exemplo/x\n"},
        {QStringList{"mail", "--to", "cli ente@example.net", "--server", "127.0.0.1", "--from", "loja@example.com"}
             + kPixOptions,
         "dovrel-cli mail: Endereço do destinatário com espaço: cli ente@example.net\n"},
        {QStringList{"mail", "--to", "cliente@example.net", "--server", "127.0.0.1"} + kPixOptions,
         "dovrel-cli mail: Endereço do remetente não informado.\n"},
        {QStringList{"mail", "--to", "cliente@example.net", "--server", "127.0.0.1", "--user", "joao"} + kPixOptions,
         "dovrel-cli mail: o login joao não é um endereço de e-mail: informe o remetente com --from\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = runDovrelCli(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.err.toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(QString::fromUtf8(run.err), c.err);
    }
}

// The password is the file's first line, with or without a line break after it; the
// longest file still accepted is 4096 bytes.
TEST_F(CliMailTest, PasswordIsTheFirstLineOfTheFile)
{
    SKIP_WITHOUT_TEST_SERVERS();
    // The third content is exactly at the limit: "s3nha\r\n" is 7 bytes and 4089 filler bytes make
    // 4096. It also shows that the carriage return is not taken as part of the password.
    for (const QByteArray& content : {QByteArray("s3nha"), QByteArray("s3nha\n"),
                                      "s3nha\r\n" + QByteArray(4096 - 7, '#')}) {
        const QTemporaryDir dir;
        QFile password(dir.filePath("password"));
        ASSERT_TRUE(password.open(QIODevice::WriteOnly));
        password.write(content);
        password.close();
        // A new server for each content, so that one message is the right count every time.
        SmtpTestServer server({"--cert", certificates->serverCert, "--key", certificates->serverKey, "--user",
                               "loja@example.com", "--password", "s3nha"});
        const CliRun run = runDovrelCli(QStringList{"mail", "--to", "cliente@example.net", "--server", "127.0.0.1",
                                                    "--port", QString::number(server.port()), "--user",
                                                    "loja@example.com", "--password-file", password.fileName(),
                                                    "--cafile", certificates->caFile}
                                        + kPixOptions);
        // Only the first ten bytes are shown, which tells the contents apart without printing the
        // filler.
        EXPECT_EQ(run.exitCode, 0) << content.left(10).toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(server.messages().size(), 1);
    }
}

// Exit code 2 is a command line refused before sending, and 1 is a refusal by the server. The
// names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, CliMailTest,
    testing::Values(CliCase{"Plain", false, {}, {}, 0, "Inicio da transmissão..."},
                    CliCase{"StartTlsWithLogin", true, {}, {"--subject", "Pedido 7"}, 0, "250 Message accepted"},
                    CliCase{"RefusedRecipient", false, {"--refuse", "cliente@example.net"}, {}, 1,
                            "cliente@example.net:5.1.1 Mailbox unavailable"},
                    CliCase{"PasswordOnTheCommandLine", false, {}, {"--password", "s3nha"}, 2, "--password"},
                    // A login that is no address logs in; --from names the sender.
                    CliCase{"LoginThatIsNotAnAddress", false, {"--user", "joao", "--password", "s3nha"},
                            {"--user", " joao ", "--password-file", "PASSWORD"}, 0, "250 Message accepted"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
