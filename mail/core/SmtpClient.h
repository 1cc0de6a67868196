#pragma once

#include "mail/core/MailMessage.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

enum class SmtpTls {
    None,      // plain text throughout
    StartTls,  // plain greeting, then STARTTLS required before anything else
    Implicit,  // TLS from the first byte (smtps)
};
// "Usar SSL": the port for TLS from the first byte gets it, any other port STARTTLS.
inline constexpr int kImplicitTlsPort = 465;
constexpr SmtpTls smtpTlsFor(bool useSsl, int port)
{
    return !useSsl ? SmtpTls::None : port == kImplicitTlsPort ? SmtpTls::Implicit : SmtpTls::StartTls;
}

// The ports a server can listen on.
inline constexpr int kMinSmtpPort = 1;
inline constexpr int kMaxSmtpPort = 65535;

struct SmtpSettings {
    QString host;
    int port = 587;
    QString user;          // empty: send without logging in
    QString password;
    SmtpTls tls = SmtpTls::StartTls; // with TLS: 1.2 or later, certificate checked
    QString caFile;        // trusted roots; empty: the system's
    std::chrono::seconds timeout{30};     // for connecting and for each server reply
    std::chrono::seconds quitTimeout{5};  // for the reply to QUIT, which ends every send
};

// The transmission log's own lines, beside the server's replies.
inline constexpr const char* kLogWorkBegin = "Inicio da transmissão...";
inline constexpr const char* kLogWorkEnd = "Fim da transmissão...";
inline constexpr const char* kLogTlsNotAvailable = "TSL não disponivel !";
inline constexpr const char* kLogLoginNotOffered = "O servidor não ofereceu login: a senha não foi usada.";
// The send's error when TLS is on and the server offers no STARTTLS.
inline constexpr const char* kTlsNotAvailableError =
    "O servidor não oferece SSL (STARTTLS) nesta porta, e nada foi enviado: tente a porta 465 com SSL ou "
    "confira o servidor.";
inline QString refusedRecipientLogLine(const QString& address, const QString& reason)
{
    return address + QLatin1Char(':') + reason;
}

// Whether text is an address a server takes as sender or recipient: name@domain.
bool isMailAddress(const QString& text);

// Why these settings and this message cannot be sent, before any connection; nothing when
// they can. send() checks it first.
std::optional<QString> smtpInputProblem(const SmtpSettings& settings, const MailMessage& message);

// Sends one message over SMTP with libcurl and reports the exchange through its
// signals. send() blocks; it may run on a worker thread, in which case the signals
// reach receivers living elsewhere through their event loops, in order. It returns when
// the server has taken the message and otherwise throws std::runtime_error saying why
// and, where it can, what to do.
class SmtpClient : public QObject {
    Q_OBJECT
public:
    explicit SmtpClient(QObject* parent = nullptr);

    void send(const SmtpSettings& settings, const MailMessage& message);

signals:
    void status(const QString& serverReply);
    void workBegin();
    void workEnd();
    void failedRecipient(const QString& address, int code, const QString& text);
    void tlsNotAvailable();
    // A login was given and the server, after its last EHLO, offered none.
    void loginNotOffered();
};

// Passes the client's transmission log to line, one line at a time: the server's replies
// and the log's own lines. The connections live as long as context, on whose thread line runs.
void connectSmtpLog(SmtpClient& client, QObject* context, const std::function<void(const QString&)>& line);
