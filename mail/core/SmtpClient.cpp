#include "mail/core/SmtpClient.h"

#include "mail/core/MailMime.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

namespace {

struct CurlEasyFree {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyFree>;

void initCurlOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

// The host goes into the transfer's URL: a bare name or IPv4 address, or an IPv6
// address in brackets, so nothing typed can turn it into another URL.
bool isValidHost(const QString& host)
{
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    static const QRegularExpression ipv6(QStringLiteral(R"(^\[[0-9A-Fa-f:.]+\]$)"));
    return name.match(host).hasMatch() || ipv6.match(host).hasMatch();
}

// Addresses go into SMTP commands and headers as they are typed, and logins need not be
// e-mail addresses: refused are only what could end a command or a header, or leave the
// angle brackets around the address, and what SMTP without SMTPUTF8 cannot carry.
QString addressProblem(const QString& address, const QString& role)
{
    if (address.isEmpty())
        return QStringLiteral("Endereço do %1 não informado.").arg(role);
    const auto has = [&address](auto test) { return std::any_of(address.begin(), address.end(), test); };
    if (has([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return QStringLiteral("Endereço do %1 com caractere de controle.").arg(role);
    if (has([](QChar c) { return c == QLatin1Char(' '); }))
        return QStringLiteral("Endereço do %1 com espaço: %2").arg(role, address);
    if (has([](QChar c) { return c == QLatin1Char('<') || c == QLatin1Char('>'); }))
        return QStringLiteral("Endereço do %1 com os sinais < ou >: %2").arg(role, address);
    if (has([](QChar c) { return c.unicode() > 0x7F; }))
        return QStringLiteral("Endereço do %1 com caracteres fora do ASCII (acentos, por exemplo): %2").arg(role, address);
    return {};
}

QString checkInput(const SmtpSettings& settings, const MailMessage& message)
{
    if (settings.host.isEmpty())
        return QStringLiteral("Servidor SMTP não informado.");
    if (!isValidHost(settings.host))
        return QStringLiteral("Servidor SMTP inválido: %1").arg(settings.host);
    if (settings.port < 1 || settings.port > 65535)
        return QStringLiteral("Porta inválida: %1").arg(settings.port);
    if (QString problem = addressProblem(message.from, QStringLiteral("remetente")); !problem.isEmpty())
        return problem;
    if (QString problem = addressProblem(message.to, QStringLiteral("destinatário")); !problem.isEmpty())
        return problem;
    if (message.subject.contains(QLatin1Char('\r')) || message.subject.contains(QLatin1Char('\n')))
        return QStringLiteral("O assunto não pode ter quebras de linha.");
    return {};
}

// Follows the SMTP dialogue as libcurl reports it and turns it into the client's signals.
class Exchange {
public:
    Exchange(SmtpClient& client, std::chrono::seconds quitTimeout) : client_(client), quitTimeout_(quitTimeout) {}

    void commandSent(std::string_view line)
    {
        if (line.substr(0, 4) == "QUIT") {
            quitSent_ = std::chrono::steady_clock::now();
            return; // a refusal before it stays the reason
        }
        refusal_.clear(); // a new command: earlier refusals are answered
        authSent_ = authSent_ || line.substr(0, 5) == "AUTH ";
        ehloCommand_ = line.substr(0, 5) == "EHLO ";
        recipientCommand_ = line.substr(0, 8) == "RCPT TO:";
        if (recipientCommand_) {
            const auto open = line.find('<');
            const auto close = line.find('>');
            recipient_ = open != line.npos && close > open
                             ? QString::fromUtf8(line.substr(open + 1, close - open - 1))
                             : QString();
        }
    }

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
    bool authSent() const { return authSent_; }
    bool ehloRefused() const { return ehloRefused_; }
    // QUIT ends every session, also after a failure, with a short wait of its own.
    bool quitOverdue() const
    {
        return quitSent_ && std::chrono::steady_clock::now() - *quitSent_ > quitTimeout_;
    }

private:
    void replyLine(const QString& line)
    {
        emit client_.status(line);
        const bool last = line.size() < 4 || line.at(3) != QLatin1Char('-');
        bool numeric = false;
        const int code = line.left(3).toInt(&numeric);
        if (!last || !numeric || code < 400)
            return;
        refusal_ = line;
        ehloRefused_ = ehloRefused_ || ehloCommand_;
        if (recipientCommand_)
            emit client_.failedRecipient(recipient_, code, line.mid(4));
    }

    enum class Work { Idle, Sending, Done };
    SmtpClient& client_;
    const std::chrono::seconds quitTimeout_;
    std::optional<std::chrono::steady_clock::time_point> quitSent_;
    bool authSent_ = false;
    bool ehloCommand_ = false;
    bool ehloRefused_ = false;
    bool recipientCommand_ = false;
    QString recipient_;
    Work work_ = Work::Idle;
    QString refusal_;
};

int onCurlDebug(CURL*, curl_infotype type, char* data, size_t size, void* context)
{
    auto& exchange = *static_cast<Exchange*>(context);
    const std::string_view text(data, size);
    switch (type) {
    case CURLINFO_HEADER_OUT: exchange.commandSent(text); break;
    case CURLINFO_DATA_OUT: exchange.bodySent(); break;
    case CURLINFO_HEADER_IN: exchange.replyReceived(text); break;
    default: break;
    }
    return 0;
}

int onCurlProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const Exchange*>(context)->quitOverdue() ? 1 : 0;
}

int abortBeforeMail(void*, char*, char*, int, int)
{
    return CURL_PREREQFUNC_ABORT;
}

void setOption(CURL* easy, CURLoption option, auto value)
{
    const CURLcode code = curl_easy_setopt(easy, option, value);
    if (code != CURLE_OK)
        throw std::runtime_error(curl_easy_strerror(code));
}

// What one SMTP session is for. libcurl picks PLAIN before LOGIN, so LOGIN is asked for
// alone first; a server without it gets a second session where libcurl takes the best
// mechanism on offer. libcurl does not fall back to HELO when TLS is required; a HELO
// session, which can never offer STARTTLS, is then held without login and ended before
// MAIL FROM, so that nothing of the message goes out unencrypted.
enum class Session { AuthLogin, BestMechanism, HeloOnly };

void configureConnection(CURL* easy, const SmtpSettings& settings, Session session)
{
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(settings.host).arg(settings.port).toUtf8();
    setOption(easy, CURLOPT_URL, url.constData());
    setOption(easy, CURLOPT_PROTOCOLS_STR, "smtp");
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_FORBID_REUSE, 1L); // QUIT and close within this session
    setOption(easy, CURLOPT_CONNECTTIMEOUT, long(settings.timeout.count()));
    setOption(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.timeout.count()));

    if (session == Session::HeloOnly) {
        setOption(easy, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        setOption(easy, CURLOPT_PREREQFUNCTION, &abortBeforeMail);
        return;
    }
    if (settings.useTls) {
        setOption(easy, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        setOption(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        setOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        setOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.isEmpty()) {
            const QByteArray caFile = settings.caFile.toLocal8Bit();
            setOption(easy, CURLOPT_CAINFO, caFile.constData());
            setOption(easy, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        }
    } else {
        setOption(easy, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    }

    if (!settings.user.isEmpty()) {
        const QByteArray user = settings.user.toUtf8();
        const QByteArray password = settings.password.toUtf8();
        setOption(easy, CURLOPT_USERNAME, user.constData());
        setOption(easy, CURLOPT_PASSWORD, password.constData());
        setOption(easy, CURLOPT_LOGIN_OPTIONS, session == Session::AuthLogin ? "AUTH=LOGIN" : "AUTH=*");
    }
}

struct SessionOutcome {
    CURLcode code = CURLE_OK;
    QString curlError;
    QString refusal;
    bool authSent = false;
    bool ehloRefused = false;
};

SessionOutcome runSession(SmtpClient& client, const SmtpSettings& settings, const MailMessage& message,
                          Session session)
{
    Exchange exchange(client, settings.quitTimeout);
    char curlError[CURL_ERROR_SIZE] = {};
    SessionOutcome outcome;
    try {
        // Declared before the handle so that they outlive it.
        CurlSlist recipients;
        CurlSlist headers;
        CurlMime body;
        CurlEasy easy(curl_easy_init());
        if (!easy)
            throw std::runtime_error("libcurl não pôde ser iniciada.");
        configureConnection(easy.get(), settings, session);

        const QByteArray from = "<" + message.from.toLatin1() + ">";
        appendToList(recipients, "<" + message.to.toLatin1() + ">");
        headers = buildMailHeaders(message);
        body = buildMailBody(easy.get(), message);
        setOption(easy.get(), CURLOPT_MAIL_FROM, from.constData());
        setOption(easy.get(), CURLOPT_MAIL_RCPT, recipients.get());
        setOption(easy.get(), CURLOPT_HTTPHEADER, headers.get());
        setOption(easy.get(), CURLOPT_MIMEPOST, body.get());

        setOption(easy.get(), CURLOPT_ERRORBUFFER, curlError);
        setOption(easy.get(), CURLOPT_VERBOSE, 1L); // feeds the debug callback only
        setOption(easy.get(), CURLOPT_DEBUGFUNCTION, &onCurlDebug);
        setOption(easy.get(), CURLOPT_DEBUGDATA, &exchange);
        setOption(easy.get(), CURLOPT_NOPROGRESS, 0L);
        setOption(easy.get(), CURLOPT_XFERINFOFUNCTION, &onCurlProgress);
        setOption(easy.get(), CURLOPT_XFERINFODATA, &exchange);

        outcome.code = curl_easy_perform(easy.get());
    } catch (const std::exception& error) {
        outcome.code = CURLE_FAILED_INIT;
        qstrncpy(curlError, error.what(), sizeof curlError);
    }
    exchange.endWork();
    outcome.curlError = QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(outcome.code));
    outcome.refusal = exchange.refusal();
    outcome.authSent = exchange.authSent();
    outcome.ehloRefused = exchange.ehloRefused();
    return outcome;
}

// The failure's own reason: the server's refusal of the command that failed, or what
// happened to the connection, never an earlier refusal the dialogue had got past.
QString failureReason(const SessionOutcome& outcome, const SmtpSettings& settings)
{
    if (!outcome.refusal.isEmpty())
        return outcome.refusal;
    switch (outcome.code) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor não respondeu em %1 s.").arg(settings.timeout.count());
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Conexão encerrada pelo servidor.");
    case CURLE_LOGIN_DENIED:
        if (!outcome.authSent)
            return QStringLiteral("O servidor não oferece um modo de login que o programa conheça.");
        break;
    default:
        break;
    }
    return outcome.curlError;
}

} // namespace

SmtpResult SmtpClient::send(const SmtpSettings& settings, const MailMessage& message)
{
    if (QString problem = checkInput(settings, message); !problem.isEmpty())
        return {false, problem};

    initCurlOnce();
    SessionOutcome outcome = runSession(*this, settings, message, Session::AuthLogin);
    if (outcome.code == CURLE_LOGIN_DENIED && !outcome.authSent) {
        outcome = runSession(*this, settings, message, Session::BestMechanism);
    } else if (outcome.code == CURLE_REMOTE_ACCESS_DENIED && outcome.ehloRefused && settings.useTls) {
        const SessionOutcome helo = runSession(*this, settings, message, Session::HeloOnly);
        if (helo.code == CURLE_ABORTED_BY_CALLBACK && helo.ehloRefused) {
            emit tlsNotAvailable();
            return {false, QString::fromUtf8(kTlsNotAvailableError)};
        }
    }

    if (outcome.code == CURLE_OK)
        return {true, {}};
    if (outcome.code == CURLE_USE_SSL_FAILED && outcome.refusal.isEmpty()) {
        emit tlsNotAvailable();
        return {false, QString::fromUtf8(kTlsNotAvailableError)};
    }
    return {false, failureReason(outcome, settings)};
}
