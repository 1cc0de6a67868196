#include "mail/core/SmtpClient.h"

#include "mail/core/MailMime.h"

#include <QRegularExpression>

#include <exception>
#include <memory>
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

// Addresses go into SMTP commands and headers: no blanks, brackets or line breaks.
bool isValidAddress(const QString& address)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    return pattern.match(address).hasMatch();
}

QString checkInput(const SmtpSettings& settings, const MailMessage& message)
{
    if (settings.host.isEmpty())
        return QStringLiteral("Servidor SMTP não informado.");
    if (!isValidHost(settings.host))
        return QStringLiteral("Servidor SMTP inválido: %1").arg(settings.host);
    if (settings.port < 1 || settings.port > 65535)
        return QStringLiteral("Porta inválida: %1").arg(settings.port);
    if (!isValidAddress(message.from))
        return QStringLiteral("Endereço do remetente inválido: %1").arg(message.from);
    if (!isValidAddress(message.to))
        return QStringLiteral("Endereço do destinatário inválido: %1").arg(message.to);
    if (message.subject.contains(QLatin1Char('\r')) || message.subject.contains(QLatin1Char('\n')))
        return QStringLiteral("O assunto não pode ter quebras de linha.");
    return {};
}

// Follows the SMTP dialogue as libcurl reports it and turns it into the client's signals.
class Exchange {
public:
    explicit Exchange(SmtpClient& client) : client_(client) {}

    void commandSent(std::string_view line)
    {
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

    // The last refusal from the server ("550 5.1.1 ..."), empty when there was none.
    const QString& refusal() const { return refusal_; }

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
        if (recipientCommand_)
            emit client_.failedRecipient(recipient_, code, line.mid(4));
    }

    enum class Work { Idle, Sending, Done };
    SmtpClient& client_;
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

void setOption(CURL* easy, CURLoption option, auto value)
{
    const CURLcode code = curl_easy_setopt(easy, option, value);
    if (code != CURLE_OK)
        throw std::runtime_error(curl_easy_strerror(code));
}

void configureConnection(CURL* easy, const SmtpSettings& settings)
{
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(settings.host).arg(settings.port).toUtf8();
    setOption(easy, CURLOPT_URL, url.constData());
    setOption(easy, CURLOPT_PROTOCOLS_STR, "smtp");
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_FORBID_REUSE, 1L); // QUIT and close within this send
    setOption(easy, CURLOPT_CONNECTTIMEOUT, long(settings.timeout.count()));
    setOption(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.timeout.count()));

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
        setOption(easy, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
}

} // namespace

SmtpResult SmtpClient::send(const SmtpSettings& settings, const MailMessage& message)
{
    if (QString problem = checkInput(settings, message); !problem.isEmpty())
        return {false, problem};

    initCurlOnce();
    Exchange exchange(*this);
    char curlError[CURL_ERROR_SIZE] = {};
    CURLcode result = CURLE_OK;
    try {
        // Declared before the handle so that they outlive it.
        CurlSlist recipients;
        CurlSlist headers;
        CurlMime body;
        CurlEasy easy(curl_easy_init());
        if (!easy)
            return {false, QStringLiteral("libcurl não pôde ser iniciada.")};
        configureConnection(easy.get(), settings);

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

        result = curl_easy_perform(easy.get());
    } catch (const std::exception& error) {
        return {false, QString::fromUtf8(error.what())};
    }
    exchange.endWork();

    if (result == CURLE_OK)
        return {true, {}};
    if (result == CURLE_USE_SSL_FAILED)
        emit tlsNotAvailable();
    if (!exchange.refusal().isEmpty())
        return {false, exchange.refusal()};
    return {false, QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(result))};
}
