// The mail as a payer's inbox gets it: sent by the built dovrel-cli through a real SMTP
// server, then scored by SpamAssassin and laid out by a real browser at phone widths.
#include "tests/support/CliRun.h"
#include "tests/support/MailTestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Used for both `mail` and `pix`, so that the code printed by one must be the code sent by the
// other. --decimal-point makes 12.50 the amount as typed.
const QStringList kPixOptions = {"--key", "loja@example.com", "--amount", "12.50", "--decimal-point",
                                 "--merchant", "LOJA DO ZE", "--city", "SAO PAULO"};

// One message as dovrel-cli sends it with the default template.
class CliMailInboxTest : public testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may take message and
    // code as filled in.
    void SetUp() override
    {
        const CliRun run = runDovrelCli(QStringList{"mail", "--to", "cliente@example.net", "--server", "127.0.0.1",
                                                    "--port", QString::number(server.port()), "--from",
                                                    "loja@example.com", "--no-tls"}
                                        + kPixOptions);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        ASSERT_EQ(server.messages().size(), 1);
        message = server.messages().first();
        // The expected code comes from `pix` with the same options instead of being written out
        // here, so it follows any change in how codes are built.
        const CliRun pix = runDovrelCli(QStringList{"pix"} + kPixOptions);
        ASSERT_EQ(pix.exitCode, 0);
        code = QString::fromUtf8(pix.out.trimmed());
    }

    // Built with the fixture and so already listening when SetUp asks for its port.
    SmtpTestServer server;
    // Path of the file holding the received message, not its text; the tests open it with QFile.
    QString message;
    QString code;
    QTemporaryDir dir;
};

// Runs a program with a file as its standard input and returns what it printed. Failures are
// recorded but do not stop the caller, which gets whatever output there is. A crash fails the
// test; a non-zero exit code alone does not.
QByteArray runWithInput(const QString& program, const QStringList& args, const QString& inputFile)
{
    QProcess process;
    process.setStandardInputFile(inputFile);
    process.start(program, args);
    if (!process.waitForFinished(120000))
        ADD_FAILURE() << program.toStdString() << " did not finish";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.toStdString();
    return process.readAllStandardOutput();
}

// Rules about how the message reached the test server from the same machine, not about it.
const QStringList kLocalRelayRules = {"ALL_TRUSTED", "NO_RECEIVED", "NO_RELAYS"};

TEST_F(CliMailInboxTest, SpamAssassinScoresTheMessageWellBelowSpam)
{
    // The trace line every receiving server puts on top.
    QFile received(message);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    QFile stamped(dir.filePath("stamped.eml"));
    ASSERT_TRUE(stamped.open(QIODevice::WriteOnly));
    // The header goes before the first byte of the message. Its folded lines start with a tab, and
    // it ends in a single line break, with no empty line: an empty one would end the headers and
    // push the message's own into the body.
    stamped.write("Received: from [127.0.0.1] (localhost [127.0.0.1])\r\n"
                  "\tby mail.example.net (Postfix) with ESMTPS id 4QX1Z2\r\n"
                  "\tfor <cliente@example.net>; "
                  + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n");
    stamped.write(received.readAll());
    stamped.close();

    // -L keeps SpamAssassin to its local tests, so the score needs no network. -t adds the report
    // whatever the score is.
    const QString report = QString::fromUtf8(
        runWithInput(QStringLiteral("spamassassin"), {"-L", "-t"}, stamped.fileName()));
    const qsizetype details = report.lastIndexOf("Content analysis details:"); // the table, after the report's preview
    ASSERT_GE(details, 0) << report.toStdString();
    // Captures the points and the rule's name from a table row: "-0.0 NO_RELAYS ..." gives -0.0
    // and NO_RELAYS. Wrapped description lines do not begin with a number and a name, so they are
    // passed over.
    static const QRegularExpression ruleLine(QStringLiteral(R"(^\s*(-?\d+(?:\.\d+)?)\s+([A-Z0-9_]+)\s)"),
                                             QRegularExpression::MultilineOption);
    double score = 0;
    QStringList rules;
    for (auto it = ruleLine.globalMatch(report, details); it.hasNext();) {
        const auto match = it.next();
        rules << match.captured(2) + " " + match.captured(1);
        // Local relay rules still appear in the list shown on failure, but add nothing to the
        // score.
        if (!kLocalRelayRules.contains(match.captured(2)))
            score += match.captured(1).toDouble();
    }
    // If no row matched, the score would stay 0 and pass below, so an unreadable table has to fail
    // here.
    ASSERT_FALSE(rules.isEmpty()) << report.toStdString();
    // SpamAssassin's default threshold is 5.0, so staying under 1.0 leaves a wide margin.
    EXPECT_LT(score, 1.0) << rules.join(", ").toStdString();
}

TEST_F(CliMailInboxTest, FitsAPhoneScreenWithoutScrollingSideways)
{
    SKIP_WITHOUT_TEST_SERVERS();
    // Saves the inline image beside the page written next, under the name the page will then ask
    // for.
    const QJsonObject parsed = inspectMessage(message, dir.filePath("qrcode.png"));
    QFile page(dir.filePath("mail.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(parsed["html"].toString().replace("cid:qrcode", "qrcode.png").toUtf8()); // as a mail app resolves it
    page.close();

    QProcess node;
    node.setWorkingDirectory(QStringLiteral(DOVREL_BROWSER_TEST_DIR));
    // The script's errors go straight to the test's own output, which leaves only its JSON on
    // standard output for the parser.
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The last three arguments are viewport widths, and one layout per width is expected back. The
    // script's name is relative to the working directory set above.
    node.start(QStringLiteral("node"), {"mail-page.mjs", page.fileName(), "320", "375", "1000"});
    ASSERT_TRUE(node.waitForFinished(120000));
    ASSERT_EQ(node.exitCode(), 0);
    const QJsonArray widths = QJsonDocument::fromJson(node.readAllStandardOutput()).array();
    ASSERT_EQ(widths.size(), 3);
    for (const QJsonValue& value : widths) {
        const QJsonObject layout = value.toObject();
        const int viewport = layout["viewport"].toInt();
        SCOPED_TRACE(viewport);
        EXPECT_LE(layout["scrollWidth"].toInt(), viewport);
        // The right edge means little for an image that did not load, since its box need not have
        // the real size.
        EXPECT_TRUE(layout["imageLoaded"].toBool());
        EXPECT_LE(layout["imageRight"].toDouble(), viewport);
        const QString text = layout["text"].toString();
        // The code must appear whole in the page's text, because the payer copies it from there.
        for (const QString& kept : {QStringLiteral("Enviamos o seu QrCode"),
                                    QStringLiteral("Leia o QrCode no APP do seu banco."),
                                    QStringLiteral("Ou copie e cole o Código no seu para pagar."), code})
            EXPECT_TRUE(text.contains(kept)) << kept.toStdString() << " in\n" << text.toStdString();
    }
}

} // namespace
