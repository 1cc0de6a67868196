/*
 * Checks the input, then sends one message over SMTP with libcurl, in one session or two. Each
 * session has its own Exchange, which libcurl's debug callback feeds with commands and replies; it
 * emits the client's signals and remembers how the dialogue went. What matters of it is copied
 * into a SessionOutcome, from which send() decides on a second session, a normal return or the
 * text of the exception it throws. send() blocks until the end, and the signals are emitted from
 * within it, on the calling thread.
 */
#include "mail/core/SmtpClient.h"

#include "mail/core/MailMime.h"
#include "net/CertificateProblem.h"
#include "net/Curl.h"
#include "net/Tls.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

// The host goes into the transfer's URL: a bare name or IPv4 address, or an IPv6
// address in brackets, so nothing typed can turn it into another URL.
bool isValidHost(const QString& host)
{
    // "smtp.example.com" passes; "smtp.example.com:25", "host/path" and "user@host" do not, nor
    // does a name that begins or ends with a dot or hyphen. An IPv6 address without brackets fails
    // both patterns, since its colons would read as a port.
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    static const QRegularExpression ipv6(QStringLiteral(R"(^\[[0-9A-Fa-f:.]+\]$)"));
    return name.match(host).hasMatch() || ipv6.match(host).hasMatch();
}

// Addresses go into SMTP commands and headers as they are typed: refused is what could
// end a command or a header, or leave the angle brackets around the address, what SMTP
// without SMTPUTF8 cannot carry, and what has no domain.
std::optional<QString> addressProblem(const QString& address, const QString& role)
{
    if (address.isEmpty())
        return QStringLiteral("Endereço do %1 não informado.").arg(role);
    const auto has = [&address](auto test) { return std::any_of(address.begin(), address.end(), test); };
    // This message leaves the address out, as quoting it would carry the control characters along.
    if (has([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return QStringLiteral("Endereço do %1 com caractere de controle.").arg(role);
    if (has([](QChar c) { return c == QLatin1Char(' '); }))
        return QStringLiteral("Endereço do %1 com espaço: %2").arg(role, address);
    if (has([](QChar c) { return c == QLatin1Char('<') || c == QLatin1Char('>'); }))
        return QStringLiteral("Endereço do %1 com os sinais < ou >: %2").arg(role, address);
    // buildMailHeaders and runSession convert addresses with toLatin1 and rely on this check to
    // lose nothing.
    if (has([](QChar c) { return c.unicode() > 0x7F; }))
        return QStringLiteral("Endereço do %1 com caracteres fora do ASCII (acentos, por exemplo): %2").arg(role, address);
    if (!isMailAddress(address))
        return QStringLiteral("Endereço do %1 não é um e-mail (nome@dominio): %2").arg(role, address);
    return std::nullopt;
}

} // namespace

bool isMailAddress(const QString& text)
{
    // At least one character is needed on each side of the last "@": in "a@b" it is at 1, below
    // size - 1 = 2; "@b" gives 0 and "a@" gives 1 = size - 1, and both fail.
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    return at > 0 && at < text.size() - 1;
}

// Reports the first problem found, in the order server, port, sender, recipient, subject. It opens
// no connection, so it can run before a send is started.
std::optional<QString> smtpInputProblem(const SmtpSettings& settings, const MailMessage& message)
{
    if (settings.host.isEmpty())
        return QStringLiteral("Servidor SMTP não informado.");
    if (!isValidHost(settings.host))
        return QStringLiteral("Servidor SMTP inválido: %1").arg(settings.host);
    if (settings.port < kMinSmtpPort || settings.port > kMaxSmtpPort)
        return QStringLiteral("Porta inválida: %1").arg(settings.port);
    if (auto problem = addressProblem(message.from, QStringLiteral("remetente")))
        return problem;
    if (auto problem = addressProblem(message.to, QStringLiteral("destinatário")))
        return problem;
    if (message.subject.contains(QLatin1Char('\r')) || message.subject.contains(QLatin1Char('\n')))
        return QStringLiteral("O assunto não pode ter quebras de linha.");
    return std::nullopt;
}

namespace {

// Follows the SMTP dialogue as libcurl reports it and turns it into the client's signals.
class Exchange {
public:
    // A login counts as wanted only with both a user and a password; otherwise a server without
    // AUTH raises no signal.
    Exchange(SmtpClient& client, const SmtpSettings& settings)
        : client_(client), quitTimeout_(settings.quitTimeout),
          loginWanted_(!settings.user.isEmpty() && !settings.password.isEmpty())
    {
    }

    // Updates the state for the reply that comes next. The command text is not emitted as status,
    // since the lines of a login carry the credentials.
    void commandSent(std::string_view line)
    {
        if (line.substr(0, 4) == "QUIT") {
            quitSent_ = std::chrono::steady_clock::now();
            return; // a refusal before it stays the reason
        }
        refusal_.clear(); // a new command: earlier refusals are answered
        authSent_ = authSent_ || line.substr(0, 5) == "AUTH ";
        ehloCommand_ = line.substr(0, 5) == "EHLO ";
        if (ehloCommand_)
            authOffered_ = false; // the reply to the latest EHLO is what counts
        // By MAIL FROM the chance to log in has passed. With STARTTLS there are two EHLO commands,
        // and a server may offer AUTH only after the second, so judging any earlier could raise a
        // false alarm.
        if (line.substr(0, 10) == "MAIL FROM:" && loginWanted_ && !authOffered_ && !loginSkipped_) {
            loginSkipped_ = true;
            emit client_.loginNotOffered();
        }
        recipientCommand_ = line.substr(0, 8) == "RCPT TO:";
        if (recipientCommand_) {
            const auto open = line.find('<');
            const auto close = line.find('>');
            recipient_ = open != line.npos && close > open
                             ? QString::fromUtf8(line.substr(open + 1, close - open - 1))
                             : QString();
        }
    }

    // libcurl may report the body in many pieces; work_ lets only the first of them emit
    // workBegin.
    void bodySent()
    {
        refusal_.clear();
        if (work_ == Work::Idle) {
            work_ = Work::Sending;
            emit client_.workBegin();
        }
    }

    void replyReceived(std::string_view lines)
    {
        endWork(); // the first reply after the body answers its final "."
        // One call may bring several lines, while replyLine takes one at a time without its CR LF.
        // Blank lines are dropped.
        while (!lines.empty()) {
            auto end = lines.find('\n');
            std::string_view line = lines.substr(0, end);
            lines.remove_prefix(end == lines.npos ? lines.size() : end + 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.remove_suffix(1);
            if (!line.empty())
                replyLine(QString::fromUtf8(line));
        }
    }

    // Has an effect only while work_ is Sending, so it may be called at any time and workEnd comes
    // at most once, after workBegin. runSession calls it too, for a connection that ends before
    // the server answers the body.
    void endWork()
    {
        if (work_ == Work::Sending) {
            work_ = Work::Done;
            emit client_.workEnd();
        }
    }

    // The server's refusal of the latest command ("550 5.1.1 ..."), empty when it was
    // not refused or was not answered.
    const QString& refusal() const { return refusal_; }
    // Tells a refused password from the lack of a usable mechanism: libcurl reports both as
    // CURLE_LOGIN_DENIED.
    bool authSent() const { return authSent_; }
    bool ehloRefused() const { return ehloRefused_; }
    bool loginSkipped() const { return loginSkipped_; }
    // QUIT ends every session, also after a failure, with a short wait of its own.
    bool quitOverdue() const
    {
        return quitSent_ && std::chrono::steady_clock::now() - *quitSent_ > quitTimeout_;
    }

private:
    // Every line goes out as status, but only the last line of a reply can set the refusal. "550
    // 5.1.1 No such user" after RCPT TO becomes refusal_ whole, and failedRecipient gets 550 and
    // "5.1.1 No such user".
    void replyLine(const QString& line)
    {
        emit client_.status(line);
        // A hyphen after the code announces more lines: "250-SIZE 1000" is followed by others,
        // "250 HELP" ends the reply.
        const bool last = line.size() < 4 || line.at(3) != QLatin1Char('-');
        bool numeric = false;
        const int code = line.left(3).toInt(&numeric);
        // Capabilities stand on continuation lines as well, so this test comes before the return
        // for lines that are not the last. "250-AUTH PLAIN LOGIN" has "AUTH" from position 4 on.
        if (ehloCommand_ && code == 250 && line.mid(4).startsWith(QLatin1String("AUTH"), Qt::CaseInsensitive))
            authOffered_ = true;
        // SMTP refuses with 4xx for now and with 5xx for good; lower codes, such as 334 during a
        // login, are steps forward.
        if (!last || !numeric || code < 400)
            return;
        refusal_ = line;
        ehloRefused_ = ehloRefused_ || ehloCommand_;
        if (recipientCommand_)
            emit client_.failedRecipient(recipient_, code, line.mid(4));
    }

    // Moves only forward, from Idle through Sending to Done, so one Exchange serves a single
    // message.
    enum class Work { Idle, Sending, Done };
    SmtpClient& client_;
    const std::chrono::seconds quitTimeout_;
    const bool loginWanted_;
    // Empty until QUIT goes out, and until then quitOverdue is false.
    std::optional<std::chrono::steady_clock::time_point> quitSent_;
    bool authOffered_ = false;
    bool loginSkipped_ = false;
    bool authSent_ = false;
    bool ehloCommand_ = false;
    bool ehloRefused_ = false;
    bool recipientCommand_ = false;
    QString recipient_;
    Work work_ = Work::Idle;
    QString refusal_;
};

// libcurl calls this for each piece of the dialogue. Its own notes and the raw TLS data fall to
// the default and are ignored.
int onCurlDebug(CURL*, curl_infotype type, char* data, size_t size, void* context)
{
    auto& exchange = *static_cast<Exchange*>(context);
    // The data has no terminating zero, so the size has to go with it.
    const std::string_view text(data, size);
    switch (type) {
    case CURLINFO_HEADER_OUT: exchange.commandSent(text); break;
    case CURLINFO_DATA_OUT: exchange.bodySent(); break;
    case CURLINFO_HEADER_IN: exchange.replyReceived(text); break;
    default: break;
    }
    return 0;
}

// A non-zero return makes libcurl abort, which is how quitTimeout_ cuts short the wait for the
// answer to QUIT.
int onCurlProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const Exchange*>(context)->quitOverdue() ? 1 : 0;
}

// libcurl calls this once the connection is set up and before the request itself. The abort
// surfaces as CURLE_ABORTED_BY_CALLBACK, which send() looks for as the sign that HELO was
// accepted.
int abortBeforeMail(void*, char*, char*, int, int)
{
    return CURL_PREREQFUNC_ABORT;
}

// What one SMTP session is for. libcurl picks PLAIN before LOGIN, so LOGIN is asked for
// alone first; a server without it gets a second session where libcurl takes the best
// mechanism on offer. libcurl does not fall back to HELO when TLS is required; a HELO
// session, which can never offer STARTTLS, is then held without login and ended before
// MAIL FROM, so that nothing of the message goes out unencrypted.
enum class Session { AuthLogin, BestMechanism, HeloOnly };

void configureConnection(CURL* easy, const SmtpSettings& settings, Session session)
{
    const QString scheme = settings.tls == SmtpTls::Implicit ? QStringLiteral("smtps") : QStringLiteral("smtp");
    const QByteArray url = QStringLiteral("%1://%2:%3").arg(scheme, settings.host).arg(settings.port).toUtf8();
    setCurlOption(easy, CURLOPT_URL, url.constData());
    setCurlOption(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for its timeouts, which a send on a worker thread cannot
    // have.
    setCurlOption(easy, CURLOPT_NOSIGNAL, 1L);
    setCurlOption(easy, CURLOPT_FORBID_REUSE, 1L); // QUIT and close within this session
    // Neither limit covers the whole transfer: one is for connecting, the other for each wait for
    // a server reply, so a long upload that keeps moving is not cut off.
    setCurlOption(easy, CURLOPT_CONNECTTIMEOUT, long(settings.timeout.count()));
    setCurlOption(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.timeout.count()));

    if (session == Session::HeloOnly) {
        // Under CURLUSESSL_ALL libcurl would stop at the refused EHLO; TRY lets it go on to HELO.
        // The return below keeps the credentials out of this session.
        setCurlOption(easy, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        setCurlOption(easy, CURLOPT_PREREQFUNCTION, &abortBeforeMail);
        return;
    }
    if (settings.tls != SmtpTls::None) {
        // ALL makes the transfer fail when STARTTLS is not available, instead of going on in
        // clear.
        setCurlOption(easy, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        applyTls(easy, TlsSettings{settings.caFile.toLocal8Bit().toStdString(), std::nullopt});
    } else {
        setCurlOption(easy, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    }

    if (!settings.user.isEmpty()) {
        // These may be locals because libcurl copies the strings it is given as options.
        const QByteArray user = settings.user.toUtf8();
        const QByteArray password = settings.password.toUtf8();
        setCurlOption(easy, CURLOPT_USERNAME, user.constData());
        setCurlOption(easy, CURLOPT_PASSWORD, password.constData());
        setCurlOption(easy, CURLOPT_LOGIN_OPTIONS, session == Session::AuthLogin ? "AUTH=LOGIN" : "AUTH=*");
    }
}

// Holds copies, as the Exchange and the curl handle are gone when send() and the functions for the
// error text read it.
struct SessionOutcome {
    CURLcode code = CURLE_OK;
    QString curlError;
    QString refusal;
    bool authSent = false;
    bool ehloRefused = false;
    bool loginSkipped = false;
    long certificateVerdict = 0; // the TLS layer's verify result, 0 when it gave none
};

SessionOutcome runSession(SmtpClient& client, const SmtpSettings& settings, const MailMessage& message,
                          Session session)
{
    // A new Exchange for each session, so a second attempt does not inherit a refusal or flags
    // from the first.
    Exchange exchange(client, settings);
    // libcurl writes here while the handle lives, so the buffer is declared outside the try block
    // and outlasts it.
    char curlError[CURL_ERROR_SIZE] = {};
    SessionOutcome outcome;
    try {
        // Declared before the handle so that they outlive it.
        CurlSlist recipients;
        CurlSlist headers;
        CurlMime body;
        CurlEasy easy = newCurlEasy();
        configureConnection(easy.get(), settings, session);

        const QByteArray from = "<" + message.from.toLatin1() + ">";
        appendToList(recipients, "<" + message.to.toLatin1() + ">");
        headers = buildMailHeaders(message);
        body = buildMailBody(easy.get(), message);
        setCurlOption(easy.get(), CURLOPT_MAIL_FROM, from.constData());
        // Unlike the strings, the lists are not copied by libcurl and have to live until the
        // transfer ends.
        setCurlOption(easy.get(), CURLOPT_MAIL_RCPT, recipients.get());
        setCurlOption(easy.get(), CURLOPT_HTTPHEADER, headers.get());
        setCurlOption(easy.get(), CURLOPT_MIMEPOST, body.get());

        setCurlOption(easy.get(), CURLOPT_ERRORBUFFER, curlError);
        setCurlOption(easy.get(), CURLOPT_VERBOSE, 1L); // feeds the debug callback only
        setCurlOption(easy.get(), CURLOPT_DEBUGFUNCTION, &onCurlDebug);
        setCurlOption(easy.get(), CURLOPT_DEBUGDATA, &exchange);
        // libcurl calls the progress function only with NOPROGRESS off; without it quitOverdue
        // would not be asked.
        setCurlOption(easy.get(), CURLOPT_NOPROGRESS, 0L);
        setCurlOption(easy.get(), CURLOPT_XFERINFOFUNCTION, &onCurlProgress);
        setCurlOption(easy.get(), CURLOPT_XFERINFODATA, &exchange);

        outcome.code = curl_easy_perform(easy.get());
        // Read also after a failure, since that is when certificateAdvice needs it, and before the
        // handle goes out of scope.
        curl_easy_getinfo(easy.get(), CURLINFO_SSL_VERIFYRESULT, &outcome.certificateVerdict);
    } catch (const std::exception& error) {
        // An exception during the set-up becomes an ordinary outcome, so send() has one path for
        // failures. qstrncpy cuts a long text and still ends it with a zero.
        outcome.code = CURLE_FAILED_INIT;
        qstrncpy(curlError, error.what(), sizeof curlError);
    }
    exchange.endWork();
    // libcurl may leave the buffer empty; its general text for the code then stands in.
    outcome.curlError = QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(outcome.code));
    outcome.refusal = exchange.refusal();
    outcome.authSent = exchange.authSent();
    outcome.ehloRefused = exchange.ehloRefused();
    outcome.loginSkipped = exchange.loginSkipped();
    return outcome;
}

// Problems of kind Other leave the switch for the general sentence at the end.
QString certificateAdvice(CertificateProblem problem, const QString& host)
{
    switch (problem) {
    case CertificateProblem::UntrustedIssuer:
        return QStringLiteral("O certificado do servidor não é de uma autoridade confiável: confira o servidor; se ele "
                              "usa uma autoridade certificadora privada, instale-a no sistema ou, no dovrel-cli, "
                              "indique-a com --cafile.");
    case CertificateProblem::WrongHost:
        return QStringLiteral("O certificado do servidor não vale para o nome %1: use o nome do servidor que o "
                              "provedor indica.")
            .arg(host);
    case CertificateProblem::Other:
        break;
    }
    return QStringLiteral("O certificado do servidor foi recusado: confira o servidor e a data e a hora deste "
                          "computador.");
}

// What the user can do about a failure, in front of libcurl's or the server's own text.
QString advice(const SessionOutcome& outcome, const SmtpSettings& settings)
{
    // Comes before the code because the refusal is only a consequence: a server that wants a login
    // may answer MAIL FROM with "530 Authentication required". Without a refusal, the missing
    // login did not cause the failure.
    if (outcome.loginSkipped && !outcome.refusal.isEmpty())
        return settings.tls == SmtpTls::None
                   ? QStringLiteral("O servidor não ofereceu login sem SSL, e a senha não foi usada: marque \"Usar SSL\" "
                                    "(no dovrel-cli, envie sem --no-tls).")
                   : QStringLiteral("O servidor não ofereceu login, e a senha não foi usada.");
    switch (outcome.code) {
    case CURLE_LOGIN_DENIED:
        // Without an AUTH command no password was judged, so no advice is given and failureReason
        // names the missing mechanism instead.
        if (outcome.authSent)
            return QStringLiteral("O servidor recusou o login ou a senha: confira os dois (muitos provedores pedem "
                                  "uma senha de app no lugar da senha da conta).");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        return certificateAdvice(certificateProblem(outcome.certificateVerdict, outcome.curlError.toStdString()), settings.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível conectar ao servidor %1 na porta %2: confira o servidor e a porta "
                              "(587 com STARTTLS, 465 com SSL).")
            .arg(settings.host)
            .arg(settings.port);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("O nome do servidor %1 não foi encontrado: confira o nome e a conexão com a internet.")
            .arg(settings.host);
    default:
        break;
    }
    return {};
}

// The failure's own reason: the server's refusal of the command that failed, or what
// happened to the connection, never an earlier refusal the dialogue had got past.
QString failureReason(const SessionOutcome& outcome, const SmtpSettings& settings)
{
    // With advice, the original text follows in parentheses: after "535 5.7.8 Bad credentials" the
    // user reads the sentence on login and password, then " (535 5.7.8 Bad credentials)".
    const QString original = outcome.refusal.isEmpty() ? outcome.curlError : outcome.refusal;
    if (const QString sentence = advice(outcome, settings); !sentence.isEmpty())
        return sentence + QStringLiteral(" (") + original + QLatin1Char(')');
    // The server's own words go before the code: the sentences below are for failures in which it
    // refused nothing.
    if (!outcome.refusal.isEmpty())
        return outcome.refusal;
    switch (outcome.code) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor não respondeu em %1 s.").arg(settings.timeout.count());
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Conexão encerrada pelo servidor.");
    // Reached only when advice() had nothing to say, that is, when no AUTH command was sent.
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("O servidor não oferece um modo de login que o programa conheça.");
    default:
        break;
    }
    return outcome.curlError;
}

} // namespace

namespace {

// The exception text is UTF-8, so what() has to be read back as such.
[[noreturn]] void failSend(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

} // namespace

// libcurl's global set-up is not thread-safe: it runs where the client is made, before a send
// that may run on a worker thread.
SmtpClient::SmtpClient(QObject* parent) : QObject(parent)
{
    initCurlOnce();
}

// Returns normally only when libcurl reports success; otherwise it throws std::runtime_error with
// a sentence for the user.
void SmtpClient::send(const SmtpSettings& settings, const MailMessage& message)
{
    if (const auto problem = smtpInputProblem(settings, message))
        failSend(*problem);

    // The message cannot go out twice: a second session follows only when the first ended at the
    // login or at EHLO, before MAIL FROM.
    SessionOutcome outcome = runSession(*this, settings, message, Session::AuthLogin);
    if (outcome.code == CURLE_LOGIN_DENIED && !outcome.authSent) {
        outcome = runSession(*this, settings, message, Session::BestMechanism);
    } else if (outcome.code == CURLE_REMOTE_ACCESS_DENIED && outcome.ehloRefused && settings.tls == SmtpTls::StartTls) {
        // A refused EHLO alone does not show that TLS is missing, so this session tests whether
        // the server accepts HELO.
        const SessionOutcome helo = runSession(*this, settings, message, Session::HeloOnly);
        // Both conditions are needed: the abort shows the session got past its greeting,
        // ehloRefused that it did so through HELO. In other cases the first session's outcome is
        // the one reported.
        if (helo.code == CURLE_ABORTED_BY_CALLBACK && helo.ehloRefused) {
            emit tlsNotAvailable();
            failSend(QString::fromUtf8(kTlsNotAvailableError));
        }
    }

    if (outcome.code == CURLE_OK)
        return;
    // An empty refusal means that STARTTLS was not on offer. If the server offered it and then
    // refused, as with "454 TLS not available", its own reason is reported below.
    if (outcome.code == CURLE_USE_SSL_FAILED && outcome.refusal.isEmpty() && settings.tls == SmtpTls::StartTls) {
        emit tlsNotAvailable();
        failSend(QString::fromUtf8(kTlsNotAvailableError));
    }
    failSend(failureReason(outcome, settings));
}

// The connections end with context, and their slots run on its thread, so a send on a worker
// thread can log to objects of another one.
void connectSmtpLog(SmtpClient& client, QObject* context, const std::function<void(const QString&)>& line)
{
    // Turns a constant text into a slot without arguments. Only the pointer is kept, so the text
    // has to outlive the connection; line is copied.
    const auto fixed = [line](const char* text) { return [line, text] { line(QString::fromUtf8(text)); }; };
    QObject::connect(&client, &SmtpClient::status, context, line);
    QObject::connect(&client, &SmtpClient::workBegin, context, fixed(kLogWorkBegin));
    QObject::connect(&client, &SmtpClient::workEnd, context, fixed(kLogWorkEnd));
    QObject::connect(&client, &SmtpClient::tlsNotAvailable, context, fixed(kLogTlsNotAvailable));
    QObject::connect(&client, &SmtpClient::loginNotOffered, context, fixed(kLogLoginNotOffered));
    // The numeric code is left out of this line; the full reply has already been logged through
    // status.
    QObject::connect(&client, &SmtpClient::failedRecipient, context,
                     [line](const QString& address, int, const QString& reason) {
                         line(refusedRecipientLogLine(address, reason));
                     });
}
