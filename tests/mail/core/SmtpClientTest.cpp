/*
 * Drives SmtpClient through whole sends and checks what arrived, what was thrown and what was
 * signalled on the way. The usual path is to start a local test server with the options that
 * provoke a case, build settings with plainSettings() and a mail with testMessage(), call
 * sendThrough() and compare the outcome with the messages the server stored. A Transcript has to
 * be connected before the send, since it hears only what is signalled after that. Tests of refused
 * input start no server, because the client is expected to fail before it connects. The TLS tests
 * take their certificates from a shared fixture.
 */
#include "tests/support/MailTestSupport.h"

#include "tests/support/QrDecodeImage.h"
#include "mail/core/SmtpClient.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QFile>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Everything the client reported, in order, as the window would log it.
struct Transcript {
    // The lambdas capture this and are tied to no receiver object, so the connections last as long
    // as the client does. The Transcript must therefore stay in place, uncopied, for as long as
    // the client may still emit.
    explicit Transcript(SmtpClient& client)
    {
        QObject::connect(&client, &SmtpClient::status, [this](const QString& reply) { lines << reply; });
        // Events that carry no server text are written in angle brackets, so that tests can tell
        // them from replies, which start with a three-digit code.
        QObject::connect(&client, &SmtpClient::workBegin, [this] { lines << "<begin>"; });
        QObject::connect(&client, &SmtpClient::workEnd, [this] { lines << "<end>"; });
        QObject::connect(&client, &SmtpClient::failedRecipient,
                         [this](const QString& address, int code, const QString& text) {
                             lines << QStringLiteral("<refused %1 %2 %3>").arg(address).arg(code).arg(text);
                         });
        QObject::connect(&client, &SmtpClient::tlsNotAvailable, [this] { lines << "<no tls>"; });
        QObject::connect(&client, &SmtpClient::loginNotOffered, [this] { lines << "<no login>"; });
    }
    QStringList lines;
};

// How one send ended: delivered when send() returned, else the message it threw.
struct SendOutcome {
    bool delivered = false;
    // Empty after a delivery; tests rely on that to check both fields against one expected flag.
    QString error;
};

// Turns the client's exception into a value, so that tests can assert on both endings in the same
// way. std::runtime_error and what derives from it is caught; any other exception passes on to the
// test framework.
SendOutcome sendThrough(SmtpClient& client, const SmtpSettings& settings, const MailMessage& message)
{
    try {
        client.send(settings, message);
        return {true, {}};
    } catch (const std::runtime_error& error) {
        // what() holds plain bytes; they are read as UTF-8 because the messages contain Portuguese
        // accents.
        return {false, QString::fromUtf8(error.what())};
    }
}

// Encodes the image in memory, since the mail takes the bytes of a picture file and not a QImage.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a complete mail around one code: escaped in the HTML, as it is in the plain text, and
// drawn as a QR code in the picture. A test can so compare each part of the received mail with the
// same string.
MailMessage testMessage(const QString& code = kCodeWithMarkup)
{
    MailMessage message;
    message.from = "loja@example.com";
    message.to = "cliente@example.net";
    // The dash is not ASCII, so even this short subject has to survive header encoding and
    // decoding.
    message.subject = "Pagamento via PIX – pedido 12";
    // cid:qrcode ties this image tag to the inline picture, which the client has to send with the
    // content ID <qrcode>; DeliversTheMimeTreeAndHeaders checks that side.
    message.html = "<html><body><img src=\"cid:qrcode\"><p>" + code.toHtmlEscaped() + "</p></body></html>";
    message.picture = png(qrPicture(code.toStdString()));
    message.pictureName = "Qrcode.png";
    message.text = "Olá! Pague com o código:\r\n" + code;
    return message;
}

// Settings for an unencrypted send to this machine; tests change the fields they are about and
// leave the rest at the defaults. The host is a numeric address, so no name lookup takes place and
// a TLS server's certificate has to be valid for 127.0.0.1.
SmtpSettings plainSettings(int port)
{
    SmtpSettings settings;
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.tls = SmtpTls::None;
    return settings;
}

// The test server's first challenge to AUTH LOGIN: "User Name" in Base64.
const QString kAuthLoginChallenge = QStringLiteral("334 VXNlciBOYW1lAA==");

// One login attempt and its expected end. An empty user means that neither side uses a login, and
// serverExtra is then left unused.
struct LoginCase {
    const char* name;
    QString user;
    QString password;
    bool delivered;
    QString errorStart;        // when not delivered
    QStringList serverExtra;   // beside the login the server requires
    // Rows that stop before this value expect AUTH LOGIN's challenge to be absent from the
    // transcript.
    bool authLogin = false;    // the login went by AUTH LOGIN
};
class SmtpSendTest : public testing::TestWithParam<LoginCase> {};

// The server requires a login when the case has a user; plain text otherwise.
TEST_P(SmtpSendTest, DeliversTheMimeTreeAndHeaders)
{
    SKIP_WITHOUT_TEST_SERVERS();
    const LoginCase& param = GetParam();
    // A row with a user gets a server that knows exactly one account, so WrongPassword fails
    // because "errada" is not "s3nha" and for no other reason.
    SmtpTestServer server(param.user.isEmpty()
                              ? QStringList{}
                              : QStringList{"--user", "loja@example.com", "--password", "s3nha"} + param.serverExtra);
    SmtpClient client;
    // Connected before the send, so that the greeting, which comes before the client has said
    // anything, is recorded too.
    Transcript transcript(client);
    SmtpSettings settings = plainSettings(server.port());
    settings.user = param.user;
    settings.password = param.password;

    const SendOutcome result = sendThrough(client, settings, testMessage());

    // Stops on the wrong ending, because the rest of the test follows the branch the row expects
    // and would read a message that is not there.
    ASSERT_EQ(result.delivered, param.delivered) << result.error.toStdString();
    if (!param.delivered) {
        // A refused login must leave no mail on the server. The error is compared by its first
        // words only, so the text after them may vary.
        EXPECT_TRUE(server.messages().isEmpty());
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(result.error.startsWith(param.errorStart)) << result.error.toStdString();
        return;
    }
    ASSERT_EQ(server.messages().size(), 1);
    const QString file = server.messages().first();
    // The envelope lists sender, recipient and login in that order. Without a login the last entry
    // is an empty string, which is just what param.user holds then.
    EXPECT_EQ(server.envelope(file), (QStringList{"loja@example.com", "cliente@example.net", param.user}));

    // Takes the picture extracted from the mail; the folder and its content are removed at the end
    // of the test.
    const QTemporaryDir dir;
    const QJsonObject parsed = inspectMessage(file, dir.filePath("inline.png"));
    // Mail readers show the last alternative they understand, so the plain text comes first and
    // the HTML, grouped with the picture it refers to, comes second.
    EXPECT_EQ(parsed["tree"].toString(), "multipart/alternative(text/plain,multipart/related(text/html,image/png))");
    const QJsonObject headers = parsed["headers"].toObject();
    EXPECT_EQ(headers["From"].toString(), "loja@example.com");
    EXPECT_EQ(headers["To"].toString(), "cliente@example.net");
    // The parsed headers give the addresses without brackets, so the file is also read raw to see
    // how they were really written.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray received = raw.readAll();
    EXPECT_TRUE(received.contains("\r\nFrom: <loja@example.com>\r\n")); // addresses in angle brackets
    EXPECT_TRUE(received.contains("\r\nTo: <cliente@example.net>\r\n"));
    EXPECT_EQ(headers["Subject"].toString(), "Pagamento via PIX – pedido 12");
    EXPECT_EQ(headers["Priority"].toString(), "urgent");
    EXPECT_EQ(headers["X-Priority"].toString(), "2");
    EXPECT_EQ(headers["Importance"].toString(), "high");
    EXPECT_EQ(headers["Organization"].toString(), "Dovrel");
    EXPECT_TRUE(headers["X-Mailer"].toString().startsWith("Dovrel ")) << headers["X-Mailer"].toString().toStdString();
    EXPECT_EQ(headers["MIME-Version"].toString(), "1.0");
    EXPECT_FALSE(headers["Date"].toString().isEmpty());
    // None is the text the inspection gives for a header the mail does not have.
    for (const char* absent : {"Reply-To", "Cc", "Bcc"})
        EXPECT_EQ(headers[absent].toString(), "None") << absent;
    EXPECT_EQ(parsed["plain"].toString(), "Olá! Pague com o código:\n" + kCodeWithMarkup);
    EXPECT_EQ(parsed["relatedType"].toString(), "text/html");
    EXPECT_EQ(parsed["htmlCharset"].toString(), "utf-8");
    // Looked for in escaped form, because testMessage() escaped the code before putting it into
    // the HTML.
    EXPECT_TRUE(parsed["html"].toString().contains(kCodeWithMarkup.toHtmlEscaped()));
    EXPECT_EQ(parsed["pictureId"].toString(), "<qrcode>");
    EXPECT_EQ(parsed["pictureDisposition"].toString(), "inline");
    EXPECT_EQ(parsed["pictureFileName"].toString(), "Qrcode.png");
    EXPECT_EQ(parsed["pictureEncoding"].toString(), "base64");

    // Reading the QR code out of the received picture shows that its transfer lost nothing:
    // exactly one code is found, and its bytes equal the one that was sent.
    const auto decoded = decodeImage(QImage(dir.filePath("inline.png"), "PNG"));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].bytes, kCodeWithMarkup.toStdString());

    // Server replies are reported as they come; the body transfer is framed by begin
    // and end, and the end comes before the reply to the body.
    ASSERT_FALSE(transcript.lines.isEmpty());
    EXPECT_TRUE(transcript.lines.first().startsWith("220"));
    const auto begin = transcript.lines.indexOf("<begin>");
    // Position 0 would not do, because the next check reads the line before <begin>; a missing
    // marker gives -1 and fails here as well. The 354 expected there is the server's go-ahead for
    // the message body.
    ASSERT_GE(begin, 1);
    EXPECT_TRUE(transcript.lines[begin - 1].startsWith("354"));
    // Guards the two accesses below: begin + 2 must still lie inside the list.
    ASSERT_LT(begin + 2, transcript.lines.size());
    EXPECT_EQ(transcript.lines[begin + 1], "<end>");
    EXPECT_EQ(transcript.lines[begin + 2], "250 Message accepted");
    // The challenge appears in the transcript when the login went by AUTH LOGIN, so it tells the
    // mechanisms apart. ServerOfferingOnlyPlain delivers as well, but without this line.
    EXPECT_EQ(transcript.lines.contains(kAuthLoginChallenge), param.authLogin) << transcript.lines.join('\n').toStdString();
}

// The values after the name are user, password, delivered, errorStart, serverExtra and authLogin,
// matched by position.
INSTANTIATE_TEST_SUITE_P(Logins, SmtpSendTest,
                         testing::Values(LoginCase{"Plain", "", "", true, "", {}},
                                         LoginCase{"AuthLogin", "loja@example.com", "s3nha", true, "", {}, true},
                                         LoginCase{"WrongPassword", "loja@example.com", "errada", false,
                                                   "O servidor recusou o login ou a senha", {}},
                                         // Without LOGIN on offer, the best mechanism the server lists.
                                         LoginCase{"ServerOfferingOnlyPlain", "loja@example.com", "s3nha", true, "",
                                                   {"--no-auth-login"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Supplies the certificates that the TLS tests hand to the server and the CA files that they hand
// to the client.
class SmtpTlsTest : public WithTestCertificates<> {};

// wrongHostCertificate changes what the server presents, trustOtherCa what the client trusts. No
// row sets both, so a refusal can be put down to one check, the host name or the issuer.
struct TlsCase {
    const char* name;
    bool wrongHostCertificate;
    bool trustOtherCa;
    bool delivered;
    QStringList serverExtra = {};
};
// WithParamInterface adds the row without a second testing::Test base, which SmtpTlsTest already
// brings along.
class SmtpStartTlsTest : public SmtpTlsTest, public testing::WithParamInterface<TlsCase> {};

TEST_P(SmtpStartTlsTest, DeliversOnlyToAVerifiedServer)
{
    SKIP_WITHOUT_TEST_SERVERS();
    const TlsCase& param = GetParam();
    const TestCertificates& certs = *certificates;
    // Certificate and key are switched together, since a certificate works only with its own key.
    SmtpTestServer server(QStringList{"--cert", param.wrongHostCertificate ? certs.wrongHostCert : certs.serverCert,
                                      "--key", param.wrongHostCertificate ? certs.wrongHostKey : certs.serverKey,
                                      "--user", "loja@example.com", "--password", "s3nha"}
                          + param.serverExtra);
    SmtpClient client;
    SmtpSettings settings = plainSettings(server.port());
    settings.tls = SmtpTls::StartTls;
    // With the other CA file the server's certificate still fits the host, but its issuer is
    // unknown to the client.
    settings.caFile = param.trustOtherCa ? certs.otherCaFile : certs.caFile;
    settings.user = "loja@example.com";
    settings.password = "s3nha";

    const SendOutcome result = sendThrough(client, settings, testMessage());

    EXPECT_EQ(result.delivered, param.delivered) << result.error.toStdString();
    // When verification fails no message may have reached the server. The wording of the errors is
    // left to SmtpAdviceTest.
    EXPECT_EQ(server.messages().size(), param.delivered ? 1 : 0);
    EXPECT_EQ(result.error.isEmpty(), param.delivered);
    if (param.delivered) {
        EXPECT_EQ(server.envelope(server.messages().first()).last(), "loja@example.com"); // logged in
    }
}

INSTANTIATE_TEST_SUITE_P(Certificates, SmtpStartTlsTest,
                         testing::Values(TlsCase{"Trusted", false, false, true},
                                         TlsCase{"TrustedOfferingOnlyPlain", false, false, true, {"--no-auth-login"}},
                                         TlsCase{"UntrustedIssuer", false, true, false},
                                         TlsCase{"IssuedForAnotherHost", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpTlsTest, SpeaksTlsFromTheFirstByteToAnImplicitTlsServer)
{
    SKIP_WITHOUT_TEST_SERVERS();
    SmtpTestServer server({"--cert", certificates->serverCert, "--key", certificates->serverKey, "--implicit-tls",
                           "--user", "loja@example.com", "--password", "s3nha"});
    SmtpClient client;
    SmtpSettings settings = plainSettings(server.port());
    settings.tls = SmtpTls::Implicit;
    settings.caFile = certificates->caFile;
    settings.user = "loja@example.com";
    settings.password = "s3nha";
    // A client that waited for a plain greeting while the server waited for the TLS handshake
    // would stand still; the timeout bounds that case.
    settings.timeout = std::chrono::seconds(10);

    const SendOutcome result = sendThrough(client, settings, testMessage());

    ASSERT_TRUE(result.delivered) << result.error.toStdString();
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.envelope(server.messages().first()).last(), "loja@example.com");
}

TEST(SmtpTlsChoiceTest, UsarSslMeansImplicitTlsOnPort465AndStartTlsElsewhere)
{
    EXPECT_EQ(smtpTlsFor(true, 465), SmtpTls::Implicit);
    EXPECT_EQ(smtpTlsFor(true, 587), SmtpTls::StartTls);
    EXPECT_EQ(smtpTlsFor(true, 25), SmtpTls::StartTls);
    // The flag decides before the port does: 465 alone does not switch TLS on.
    EXPECT_EQ(smtpTlsFor(false, 465), SmtpTls::None);
    EXPECT_EQ(smtpTlsFor(false, 587), SmtpTls::None);
}

// The server offers AUTH only after STARTTLS and refuses to relay without a login.
TEST_F(SmtpTlsTest, SaysSoWhenTheServerOffersNoLoginWithoutTls)
{
    SKIP_WITHOUT_TEST_SERVERS();
    SmtpTestServer server({"--cert", certificates->serverCert, "--key", certificates->serverKey, "--starttls-optional",
                           "--user", "loja@example.com", "--password", "s3nha"});
    SmtpClient client;
    Transcript transcript(client);
    SmtpSettings settings = plainSettings(server.port());
    settings.user = "loja@example.com";
    settings.password = "s3nha";

    const SendOutcome result = sendThrough(client, settings, testMessage());

    EXPECT_FALSE(result.delivered);
    // Two parts are checked: the client's explanation at the start and the server's own 530 reply
    // in brackets after it.
    EXPECT_TRUE(result.error.startsWith("O servidor não ofereceu login sem SSL, e a senha não foi usada"))
        << result.error.toStdString();
    EXPECT_TRUE(result.error.contains("(530 ")) << result.error.toStdString();
    const auto noLogin = transcript.lines.indexOf("<no login>");
    ASSERT_GE(noLogin, 0) << transcript.lines.join('\n').toStdString();
    // mid() keeps the transcript from the marker on, so the 530 has to come after the notice that
    // no login was offered, and just once.
    EXPECT_TRUE(transcript.lines.mid(noLogin).filter(QRegularExpression("^530 ")).size() == 1);
    EXPECT_TRUE(server.messages().isEmpty());
}

// A port nobody listens on: bound, then released.
int closedPort()
{
    // The temporary server lives until the end of the return statement, so port() is read first
    // and the port is let go before the caller uses the number.
    return SilentServer().port();
}

// Each row sets off one failure of a STARTTLS send: a wrong password, an unknown issuer, a
// certificate for another host, a port without a listener or a name that does not resolve.
struct AdviceCase {
    const char* name;
    QString host;
    bool wrongHostCertificate;
    bool trustOtherCa;
    QString password;
    bool closedPort;
    QString advice;        // the Portuguese sentence the error starts with
    QString original;      // a piece of libcurl's or the server's text that follows it
};
// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// reports instead of the bytes of the struct.
void PrintTo(const AdviceCase& c, std::ostream* os) { *os << c.name; }
class SmtpAdviceTest : public SmtpTlsTest, public testing::WithParamInterface<AdviceCase> {};

TEST_P(SmtpAdviceTest, PutsAdviceBeforeTheOriginalText)
{
    SKIP_WITHOUT_TEST_SERVERS();
    const AdviceCase& param = GetParam();
    const TestCertificates& certs = *certificates;
    // Started for each row, even those that do not reach it, so that the last check can show it
    // received nothing.
    SmtpTestServer server({"--cert", param.wrongHostCertificate ? certs.wrongHostCert : certs.serverCert, "--key",
                           param.wrongHostCertificate ? certs.wrongHostKey : certs.serverKey, "--user",
                           "loja@example.com", "--password", "s3nha"});
    SmtpClient client;
    SmtpSettings settings = plainSettings(param.closedPort ? closedPort() : server.port());
    settings.host = param.host;
    settings.tls = SmtpTls::StartTls;
    settings.caFile = param.trustOtherCa ? certs.otherCaFile : certs.caFile;
    settings.user = "loja@example.com";
    settings.password = param.password;
    // Bounds the rows whose outcome depends on connecting or on name lookup.
    settings.timeout = std::chrono::seconds(10);

    const SendOutcome result = sendThrough(client, settings, testMessage());

    EXPECT_FALSE(result.delivered);
    // The three checks together describe the form of the error: the advice first, the original
    // text after it, and a closing bracket at the very end.
    EXPECT_TRUE(result.error.startsWith(param.advice)) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(param.original)) << result.error.toStdString();
    EXPECT_TRUE(result.error.endsWith(")")) << result.error.toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
}

// The .invalid domain is reserved and does not resolve, so NameNotResolved needs no real name. The
// advice for ConnectionRefused stops before the port number, which differs from run to run.
INSTANTIATE_TEST_SUITE_P(
    Failures, SmtpAdviceTest,
    testing::Values(
        AdviceCase{"LoginRefused", "127.0.0.1", false, false, "errada", false,
                   "O servidor recusou o login ou a senha", "(535 5.7.8 Authentication credentials invalid)"},
        AdviceCase{"UntrustedCertificate", "127.0.0.1", false, true, "s3nha", false,
                   "O certificado do servidor não é de uma autoridade confiável", "--cafile"},
        AdviceCase{"CertificateForAnotherHost", "127.0.0.1", true, false, "s3nha", false,
                   "O certificado do servidor não vale para o nome 127.0.0.1", "(SSL"},
        AdviceCase{"ConnectionRefused", "127.0.0.1", false, false, "s3nha", true,
                   "Não foi possível conectar ao servidor 127.0.0.1 na porta", "(Failed to connect"},
        AdviceCase{"NameNotResolved", "servidor.invalid", false, false, "s3nha", false,
                   "O nome do servidor servidor.invalid não foi encontrado", "(Could not resolve host"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpTlsTest, RefusesAServerWithoutStartTlsAndSendsNothing)
{
    SKIP_WITHOUT_TEST_SERVERS();
    // Started without a certificate, the server has no STARTTLS to offer, while the settings below
    // demand it.
    SmtpTestServer server;
    SmtpClient client;
    Transcript transcript(client);
    SmtpSettings settings = plainSettings(server.port());
    settings.tls = SmtpTls::StartTls;
    settings.caFile = certificates->caFile;

    const SendOutcome result = sendThrough(client, settings, testMessage());

    EXPECT_FALSE(result.delivered);
    EXPECT_FALSE(result.error.isEmpty());
    ASSERT_FALSE(transcript.lines.isEmpty());
    // The signal is the last thing reported and no body transfer was begun: the client stops
    // instead of going on unencrypted.
    EXPECT_EQ(transcript.lines.last(), "<no tls>");
    EXPECT_FALSE(transcript.lines.contains("<begin>"));
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(SmtpTlsTest, FallsBackToHeloWhenEhloIsRefusedThenReportsNoTls)
{
    SKIP_WITHOUT_TEST_SERVERS();
    // The refusal of EHLO matters for TLS because the list of extensions, STARTTLS among them, is
    // part of the reply to EHLO; a reply to HELO has no such list.
    SmtpTestServer server({"--refuse-ehlo"});
    SmtpClient client;
    Transcript transcript(client);
    SmtpSettings settings = plainSettings(server.port());
    settings.tls = SmtpTls::StartTls;
    settings.caFile = certificates->caFile;
    settings.user = "loja@example.com";
    settings.password = "s3nha";

    const SendOutcome result = sendThrough(client, settings, testMessage());

    EXPECT_FALSE(result.delivered);
    // The error names the lack of TLS and not the 502, since the dialogue went on after that
    // refusal.
    EXPECT_EQ(result.error, kTlsNotAvailableError);
    // The last refusal is taken in case EHLO was tried more than once; the reply right after it
    // then belongs to HELO.
    const auto refused = transcript.lines.lastIndexOf("502 5.5.1 EHLO not implemented");
    ASSERT_GE(refused, 0) << transcript.lines.join('\n').toStdString();
    // Makes sure that there is a reply after the refusal before it is read.
    ASSERT_LT(refused + 1, transcript.lines.size());
    EXPECT_TRUE(transcript.lines[refused + 1].startsWith("250 ")) << "HELO accepted";
    EXPECT_EQ(transcript.lines.last(), "<no tls>");
    EXPECT_FALSE(transcript.lines.contains("<begin>"));
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SmtpClientTest, ReportsARefusedRecipientWithTheServersReason)
{
    SKIP_WITHOUT_TEST_SERVERS();
    // Refuses this one recipient, who is the one testMessage() writes to.
    SmtpTestServer server({"--refuse", "cliente@example.net"});
    SmtpClient client;
    Transcript transcript(client);

    const SendOutcome result = sendThrough(client, plainSettings(server.port()), testMessage());

    EXPECT_FALSE(result.delivered);
    // The refusal reaches the caller twice: thrown with code and text in one string, and signalled
    // with address, code and text as separate values.
    EXPECT_EQ(result.error, "550 5.1.1 Mailbox unavailable");
    EXPECT_TRUE(transcript.lines.contains("<refused cliente@example.net 550 5.1.1 Mailbox unavailable>"))
        << transcript.lines.join('\n').toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SmtpClientTest, GivesUpOnAServerThatNeverAnswers)
{
    SKIP_WITHOUT_TEST_SERVERS();
    SilentServer server;
    SmtpClient client;
    SmtpSettings settings = plainSettings(server.port());
    // Two seconds are enough, because no reply comes however long the client waits.
    settings.timeout = std::chrono::seconds(2);

    const SendOutcome result = sendThrough(client, settings, testMessage());

    EXPECT_FALSE(result.delivered);
    // Some reason has to be given; its wording does not matter in this test.
    EXPECT_FALSE(result.error.isEmpty());
}

// A refusal from early in the dialogue (EHLO's 502) is not the reason for a later drop.
TEST(SmtpClientTest, ReportsAConnectionDroppedDuringTheMessageAsSuch)
{
    SKIP_WITHOUT_TEST_SERVERS();
    // The client goes on with HELO after the 502, so an error reply is already on record when the
    // server drops the connection at the data stage.
    SmtpTestServer server({"--refuse-ehlo", "--at-data", "drop"});
    SmtpClient client;

    const SendOutcome result = sendThrough(client, plainSettings(server.port()), testMessage());

    EXPECT_FALSE(result.delivered);
    EXPECT_EQ(result.error, "Conexão encerrada pelo servidor.");
    EXPECT_TRUE(server.messages().isEmpty());
}

// The reply to the message's final "." never comes: the send gives up one timeout after
// the last byte went out (the exchange before it takes a moment on 127.0.0.1), and QUIT
// then waits only its own short time.
TEST(SmtpClientTest, GivesUpOnAHungServerWithinTheTimeoutAndAShortQuit)
{
    SKIP_WITHOUT_TEST_SERVERS();
    SmtpTestServer server({"--at-data", "hang"});
    SmtpClient client;
    SmtpSettings settings = plainSettings(server.port());
    settings.timeout = std::chrono::seconds(4);
    // Kept different from the main timeout, so that the elapsed time shows which of the two the
    // wait for QUIT used.
    settings.quitTimeout = std::chrono::seconds(1);
    QElapsedTimer clock;
    // Started right before the send, so that starting the server is not counted.
    clock.start();

    const SendOutcome result = sendThrough(client, settings, testMessage());

    const qint64 elapsed = clock.elapsed();
    EXPECT_FALSE(result.delivered);
    EXPECT_EQ(result.error, "O servidor não respondeu em 4 s.");
    // The lower bound shows that the client really waited its 4 s. The upper one is 7 s: 4 s for
    // the reply, 1 s for QUIT and 2 s of slack for a slow machine.
    EXPECT_GE(elapsed, 4000);
    EXPECT_LT(elapsed, 4000 + 1000 + 2000); // waiting the 4 s again for QUIT would take 8 s
}

// A login need not be an address; the sender must be one.
TEST(SmtpClientTest, LogsInWithALoginThatIsNotAnAddressAndSendsFromTheAddressGiven)
{
    SKIP_WITHOUT_TEST_SERVERS();
    SmtpTestServer server({"--user", "joao", "--password", "s3nha"});
    SmtpClient client;
    SmtpSettings settings = plainSettings(server.port());
    settings.user = "joao";
    settings.password = "s3nha";

    const SendOutcome result = sendThrough(client, settings, testMessage());

    ASSERT_TRUE(result.delivered) << result.error.toStdString();
    ASSERT_EQ(server.messages().size(), 1);
    // The envelope keeps the two apart: its first entry is message.from, its last the login, joao.
    EXPECT_EQ(server.envelope(server.messages().first()), (QStringList{"loja@example.com", "cliente@example.net", "joao"}));
}

// The error is compared whole. Where the address is harmless to print, the text repeats it;
// control characters are only mentioned, which keeps line breaks out of the message.
struct SenderCase {
    const char* name;
    QString from;
    QString error;
};
void PrintTo(const SenderCase& c, std::ostream* os) { *os << c.name; }

class SmtpSenderTest : public testing::TestWithParam<SenderCase> {};

// Characters that could smuggle commands or headers are refused, each with its reason.
TEST_P(SmtpSenderTest, RefusesTheSenderBeforeConnectingAndSaysWhy)
{
    SmtpClient client;
    MailMessage message = testMessage();
    message.from = GetParam().from;

    // No server is started for this port, since the send is expected to end at the check of the
    // sender.
    const SendOutcome result = sendThrough(client, plainSettings(25), message);

    EXPECT_FALSE(result.delivered);
    EXPECT_EQ(result.error, GetParam().error);
}

// LineBreak also holds a blank and angle brackets, yet the control character is what gets
// reported, so that check has to come before the other two. Tab shows the same for a tab: it
// counts as a control character and not as a blank.
INSTANTIATE_TEST_SUITE_P(
    Senders, SmtpSenderTest,
    testing::Values(SenderCase{"Empty", "", "Endereço do remetente não informado."},
                    SenderCase{"BlankInside", "jo ao", "Endereço do remetente com espaço: jo ao"},
                    SenderCase{"Tab", "joao\t", "Endereço do remetente com caractere de controle."},
                    SenderCase{"LineBreak", "joao\r\nRCPT TO:<c@example.com>",
                               "Endereço do remetente com caractere de controle."},
                    SenderCase{"Delete", QStringLiteral("joao\x7f"), "Endereço do remetente com caractere de controle."},
                    SenderCase{"AngleBrackets", "<joao>", "Endereço do remetente com os sinais < ou >: <joao>"},
                    SenderCase{"NotAnAddress", "joao", "Endereço do remetente não é um e-mail (nome@dominio): joao"},
                    SenderCase{"NoDomain", "joao@", "Endereço do remetente não é um e-mail (nome@dominio): joao@"},
                    SenderCase{"Accented", "joão@example.com",
                               "Endereço do remetente com caracteres fora do ASCII (acentos, por exemplo): "
                               "joão@example.com"}),
    [](const auto& info) { return std::string(info.param.name); });

// Makes one copy more than fits and cuts the surplus: a piece of 45 characters and length 1200
// give 1200 / 45 + 1 = 27 copies, 1215 characters, cut to 1200. The piece must not be empty,
// because its size is the divisor. Sizes are counted in UTF-16 units, so a length must not end
// inside an emoji, which takes two.
QString repeatedTo(const QString& piece, int length)
{
    return piece.repeated(length / piece.size() + 1).left(length);
}

// The Subject field's lines as received, its continuation lines included.
QByteArrayList subjectLines(const QString& messageFile)
{
    QFile file(messageFile);
    // An unreadable file gives an empty list, which the calling test asserts against.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    QByteArrayList lines;
    bool inSubject = false;
    // Only the part before the first empty line is searched, so a body line that starts with
    // "Subject:" is not taken for the header. Splitting at the line feed leaves the carriage
    // return on each line; it is removed when the line is stored, so sizes count text alone.
    for (const QByteArray& line : content.left(content.indexOf("\r\n\r\n")).split('\n')) {
        const bool continuation = line.startsWith(' ') || line.startsWith('\t');
        // A line that starts with a blank or a tab continues the field before it, so it counts
        // only while that field is the subject. The next field's name turns inSubject off again.
        inSubject = line.startsWith("Subject:") || (inSubject && continuation);
        if (inSubject)
            lines << line.chopped(line.endsWith('\r') ? 1 : 0);
    }
    return lines;
}

struct SubjectCase {
    const char* name;
    QString subject;
};
void PrintTo(const SubjectCase& c, std::ostream* os) { *os << c.name; }

class SmtpSubjectTest : public testing::TestWithParam<SubjectCase> {};

// The test server refuses lines over 998 characters, as strict servers do.
TEST_P(SmtpSubjectTest, LongSubjectsReachAStrictServerAndDecodeBackExactly)
{
    SKIP_WITHOUT_TEST_SERVERS();
    SmtpTestServer server;
    SmtpClient client;
    MailMessage message = testMessage();
    message.subject = GetParam().subject;

    const SendOutcome result = sendThrough(client, plainSettings(server.port()), message);

    ASSERT_TRUE(result.delivered) << result.error.toStdString();
    ASSERT_EQ(server.messages().size(), 1);
    const QTemporaryDir dir;
    const QJsonObject parsed = inspectMessage(server.messages().first(), dir.filePath("inline.png"));
    // Folding and encoding must leave no trace: the decoded subject equals the one given, down to
    // the blanks at the ends of EdgeBlanks.
    EXPECT_EQ(parsed["headers"].toObject()["Subject"].toString(), GetParam().subject);
    const QByteArrayList lines = subjectLines(server.messages().first());
    ASSERT_FALSE(lines.isEmpty());
    // 78 characters is the line length recommended for mail, well below the 998 this server
    // enforces. The line ending is not part of the count.
    for (const QByteArray& line : lines)
        EXPECT_LE(line.size(), 78) << line.toStdString();
}

// Each row strains the folding in another way: text with blanks to break at, accented text, 1200
// letters without a break, emoji of two UTF-16 units each, and blanks at the ends that could get
// lost. The emoji piece has 19 units, so 300 is 15 copies and 15 units more, which ends after
// "recebido" and splits no emoji.
INSTANTIATE_TEST_SUITE_P(
    Subjects, SmtpSubjectTest,
    testing::Values(SubjectCase{"Ascii1200", repeatedTo("Pedido 12 da loja Santos, pagamento via PIX; ", 1200)},
                    SubjectCase{"Accented400", repeatedTo("Cobrança de ação promocional à vista, nº 7 ", 400)},
                    SubjectCase{"Ascii1200WithoutBlanks", QString(1200, QLatin1Char('x'))},
                    SubjectCase{"OutsideTheBasicPlane", repeatedTo(QStringLiteral("Pix 💸 recebido 😀 "), 300)},
                    SubjectCase{"EdgeBlanks", "  com brancos nas pontas  "}),
    [](const auto& info) { return std::string(info.param.name); });

// Each row departs from a usable input in a single field, so its failure has one possible cause.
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

    const SendOutcome result = sendThrough(client, settings, message);

    EXPECT_FALSE(result.delivered);
    EXPECT_FALSE(result.error.isEmpty());
    // Had the client connected to a mail server on this machine, its greeting would be in the
    // transcript.
    EXPECT_TRUE(transcript.lines.isEmpty());
}

// HostWithPath and HostWithUser hold characters with a meaning of their own in a URL, so they must
// be refused and not taken apart. 65536 is one more than the largest port. The line breaks in
// SenderWithCommand and SubjectWithHeader would end the command or header they stand in and start
// another.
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
