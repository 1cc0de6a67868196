#include "tests/support/MailTestSupport.h"

#include "tests/support/QrDecodeImage.h"
#include "mail/core/SmtpClient.h"

#include <QBuffer>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Everything the client reported, in order, as the window would log it.
struct Transcript {
    explicit Transcript(SmtpClient& client)
    {
        QObject::connect(&client, &SmtpClient::status, [this](const QString& reply) { lines << reply; });
        QObject::connect(&client, &SmtpClient::workBegin, [this] { lines << "<begin>"; });
        QObject::connect(&client, &SmtpClient::workEnd, [this] { lines << "<end>"; });
        QObject::connect(&client, &SmtpClient::failedRecipient,
                         [this](const QString& address, int code, const QString& text) {
                             lines << QStringLiteral("<refused %1 %2 %3>").arg(address).arg(code).arg(text);
                         });
        QObject::connect(&client, &SmtpClient::tlsNotAvailable, [this] { lines << "<no tls>"; });
    }
    QStringList lines;
};

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

MailMessage testMessage(const QString& code = kCodeWithMarkup)
{
    MailMessage message;
    message.from = "loja@example.com";
    message.to = "cliente@example.net";
    message.subject = "Pagamento via PIX – pedido 12";
    message.html = "<html><body><img src=\"cid:qrcode\"><p>" + code.toHtmlEscaped() + "</p></body></html>";
    message.picture = png(qrPicture(code.toStdString()));
    message.pictureName = "Qrcode.png";
    return message;
}

SmtpSettings plainSettings(int port)
{
    SmtpSettings settings;
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.useTls = false;
    return settings;
}

struct LoginCase {
    const char* name;
    QString user;
    QString password;
    bool delivered;
    QString errorStart;        // when not delivered
    QStringList serverExtra;   // beside the login the server requires
};
class SmtpSendTest : public testing::TestWithParam<LoginCase> {};

// The server requires a login when the case has a user; plain text otherwise.
TEST_P(SmtpSendTest, DeliversTheMimeTreeAndHeaders)
{
    const LoginCase& param = GetParam();
    SmtpTestServer server(param.user.isEmpty()
                              ? QStringList{}
                              : QStringList{"--user", "loja@example.com", "--password", "s3nha"} + param.serverExtra);
    SmtpClient client;
    Transcript transcript(client);
    SmtpSettings settings = plainSettings(server.port());
    settings.user = param.user;
    settings.password = param.password;

    const SmtpResult result = client.send(settings, testMessage());

    ASSERT_EQ(result.delivered, param.delivered) << result.error.toStdString();
    if (!param.delivered) {
        EXPECT_TRUE(server.messages().isEmpty());
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(result.error.startsWith(param.errorStart)) << result.error.toStdString();
        return;
    }
    ASSERT_EQ(server.messages().size(), 1);
    const QString file = server.messages().first();
    EXPECT_EQ(server.envelope(file), (QStringList{"loja@example.com", "cliente@example.net", param.user}));

    const QTemporaryDir dir;
    const QJsonObject parsed = inspectMessage(file, dir.filePath("inline.png"));
    EXPECT_EQ(parsed["tree"].toString(), "multipart/alternative(text/plain,multipart/related(text/html,image/png))");
    const QJsonObject headers = parsed["headers"].toObject();
    EXPECT_EQ(headers["From"].toString(), "loja@example.com");
    EXPECT_EQ(headers["To"].toString(), "cliente@example.net");
    EXPECT_EQ(headers["Subject"].toString(), "Pagamento via PIX – pedido 12");
    EXPECT_EQ(headers["Priority"].toString(), "urgent");
    EXPECT_EQ(headers["X-Priority"].toString(), "2");
    EXPECT_EQ(headers["Importance"].toString(), "high");
    EXPECT_EQ(headers["Organization"].toString(), "Dovrel");
    EXPECT_EQ(headers["X-Mailer"].toString(), "Microsoft Outlook Express 6.00.2900.5512");
    EXPECT_EQ(headers["MIME-Version"].toString(), "1.0");
    EXPECT_FALSE(headers["Date"].toString().isEmpty());
    for (const char* absent : {"Reply-To", "Cc", "Bcc"})
        EXPECT_EQ(headers[absent].toString(), "None") << absent;
    EXPECT_EQ(parsed["plain"].toString(), "An HTML viewer is required to see this message");
    EXPECT_EQ(parsed["relatedType"].toString(), "text/html");
    EXPECT_EQ(parsed["htmlCharset"].toString(), "utf-8");
    EXPECT_TRUE(parsed["html"].toString().contains(kCodeWithMarkup.toHtmlEscaped()));
    EXPECT_EQ(parsed["pictureId"].toString(), "<qrcode>");
    EXPECT_EQ(parsed["pictureDisposition"].toString(), "inline");
    EXPECT_EQ(parsed["pictureFileName"].toString(), "Qrcode.png");
    EXPECT_EQ(parsed["pictureEncoding"].toString(), "base64");

    const auto decoded = decodeImage(QImage(dir.filePath("inline.png"), "PNG"));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].bytes, kCodeWithMarkup.toStdString());

    // Server replies are reported as they come; the body transfer is framed by begin
    // and end, and the end comes before the reply to the body.
    ASSERT_FALSE(transcript.lines.isEmpty());
    EXPECT_TRUE(transcript.lines.first().startsWith("220"));
    const auto begin = transcript.lines.indexOf("<begin>");
    ASSERT_GE(begin, 1);
    EXPECT_TRUE(transcript.lines[begin - 1].startsWith("354"));
    ASSERT_LT(begin + 2, transcript.lines.size());
    EXPECT_EQ(transcript.lines[begin + 1], "<end>");
    EXPECT_EQ(transcript.lines[begin + 2], "250 Message accepted");
}

INSTANTIATE_TEST_SUITE_P(Logins, SmtpSendTest,
                         testing::Values(LoginCase{"Plain", "", "", true, "", {}},
                                         LoginCase{"AuthLogin", "loja@example.com", "s3nha", true, "", {}},
                                         LoginCase{"WrongPassword", "loja@example.com", "errada", false, "535", {}},
                                         // The password never goes out by another mechanism.
                                         LoginCase{"ServerWithoutAuthLogin", "loja@example.com", "s3nha", false, "",
                                                   {"--no-auth-login"}}),
                         [](const auto& info) { return std::string(info.param.name); });

class SmtpTlsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { certificates = new TestCertificates; }
    static void TearDownTestSuite() { delete certificates; }
    static TestCertificates* certificates;
};
TestCertificates* SmtpTlsTest::certificates = nullptr;

struct TlsCase {
    const char* name;
    bool wrongHostCertificate;
    bool trustOtherCa;
    bool delivered;
};
class SmtpStartTlsTest : public SmtpTlsTest, public testing::WithParamInterface<TlsCase> {};

TEST_P(SmtpStartTlsTest, DeliversOnlyToAVerifiedServer)
{
    const TlsCase& param = GetParam();
    const TestCertificates& certs = *certificates;
    SmtpTestServer server({"--cert", param.wrongHostCertificate ? certs.wrongHostCert : certs.serverCert, "--key",
                           param.wrongHostCertificate ? certs.wrongHostKey : certs.serverKey, "--user",
                           "loja@example.com", "--password", "s3nha"});
    SmtpClient client;
    SmtpSettings settings = plainSettings(server.port());
    settings.useTls = true;
    settings.caFile = param.trustOtherCa ? certs.otherCaFile : certs.caFile;
    settings.user = "loja@example.com";
    settings.password = "s3nha";

    const SmtpResult result = client.send(settings, testMessage());

    EXPECT_EQ(result.delivered, param.delivered) << result.error.toStdString();
    EXPECT_EQ(server.messages().size(), param.delivered ? 1 : 0);
    EXPECT_EQ(result.error.isEmpty(), param.delivered);
}

INSTANTIATE_TEST_SUITE_P(Certificates, SmtpStartTlsTest,
                         testing::Values(TlsCase{"Trusted", false, false, true},
                                         TlsCase{"UntrustedIssuer", false, true, false},
                                         TlsCase{"IssuedForAnotherHost", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpTlsTest, RefusesAServerWithoutStartTlsAndSendsNothing)
{
    SmtpTestServer server;
    SmtpClient client;
    Transcript transcript(client);
    SmtpSettings settings = plainSettings(server.port());
    settings.useTls = true;
    settings.caFile = certificates->caFile;

    const SmtpResult result = client.send(settings, testMessage());

    EXPECT_FALSE(result.delivered);
    EXPECT_FALSE(result.error.isEmpty());
    ASSERT_FALSE(transcript.lines.isEmpty());
    EXPECT_EQ(transcript.lines.last(), "<no tls>");
    EXPECT_FALSE(transcript.lines.contains("<begin>"));
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SmtpClientTest, ReportsARefusedRecipientWithTheServersReason)
{
    SmtpTestServer server({"--refuse", "cliente@example.net"});
    SmtpClient client;
    Transcript transcript(client);

    const SmtpResult result = client.send(plainSettings(server.port()), testMessage());

    EXPECT_FALSE(result.delivered);
    EXPECT_EQ(result.error, "550 5.1.1 Mailbox unavailable");
    EXPECT_TRUE(transcript.lines.contains("<refused cliente@example.net 550 5.1.1 Mailbox unavailable>"))
        << transcript.lines.join('\n').toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SmtpClientTest, GivesUpOnAServerThatNeverAnswers)
{
    SilentServer server;
    SmtpClient client;
    SmtpSettings settings = plainSettings(server.port());
    settings.timeout = std::chrono::seconds(2);

    const SmtpResult result = client.send(settings, testMessage());

    EXPECT_FALSE(result.delivered);
    EXPECT_FALSE(result.error.isEmpty());
}

struct BadInputCase {
    const char* name;
    QString host;
    int port;
    QString from;
    QString to;
    QString subject;
};
class SmtpBadInputTest : public testing::TestWithParam<BadInputCase> {};

// Refused before any connection: nothing is reported, the error says why.
TEST_P(SmtpBadInputTest, FailsBeforeConnecting)
{
    const BadInputCase& param = GetParam();
    SmtpClient client;
    Transcript transcript(client);
    SmtpSettings settings = plainSettings(param.port);
    settings.host = param.host;
    MailMessage message = testMessage();
    message.from = param.from;
    message.to = param.to;
    message.subject = param.subject;

    const SmtpResult result = client.send(settings, message);

    EXPECT_FALSE(result.delivered);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(transcript.lines.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SmtpBadInputTest,
    testing::Values(BadInputCase{"EmptyHost", "", 25, "a@example.com", "b@example.com", "s"},
                    BadInputCase{"HostWithPath", "127.0.0.1/x?", 25, "a@example.com", "b@example.com", "s"},
                    BadInputCase{"HostWithUser", "user@127.0.0.1", 25, "a@example.com", "b@example.com", "s"},
                    BadInputCase{"PortZero", "127.0.0.1", 0, "a@example.com", "b@example.com", "s"},
                    BadInputCase{"PortTooLarge", "127.0.0.1", 65536, "a@example.com", "b@example.com", "s"},
                    BadInputCase{"SenderWithCommand", "127.0.0.1", 25, "a@example.com>\r\nRCPT TO:<c@example.com",
                                 "b@example.com", "s"},
                    BadInputCase{"RecipientWithBlank", "127.0.0.1", 25, "a@example.com", "b @example.com", "s"},
                    BadInputCase{"SubjectWithHeader", "127.0.0.1", 25, "a@example.com", "b@example.com",
                                 "s\r\nBcc: c@example.com"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
