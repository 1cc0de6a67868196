#pragma once

#include "mail/core/MailMessage.h"

#include <QObject>
#include <QString>

#include <chrono>

struct SmtpSettings {
    QString host;
    int port = 587;
    QString user;          // empty: send without logging in
    QString password;
    bool useTls = true;    // STARTTLS required, TLS 1.2 or later, certificate checked
    QString caFile;        // trusted roots; empty: the system's
    std::chrono::seconds timeout{30};     // for connecting and for each server reply
    std::chrono::seconds quitTimeout{5};  // for the reply to QUIT, which ends every send
};

// The transmission log's own lines, beside the server's replies.
inline constexpr const char* kLogWorkBegin = "Inicio da transmissão...";
inline constexpr const char* kLogWorkEnd = "Fim da transmissão...";
inline constexpr const char* kLogTlsNotAvailable = "TSL não disponivel !";
// The send's error when TLS is on and the server offers no STARTTLS.
inline constexpr const char* kTlsNotAvailableError = "STARTTLS not supported.";
inline QString refusedRecipientLogLine(const QString& address, const QString& reason)
{
    return address + QLatin1Char(':') + reason;
}

struct SmtpResult {
    bool delivered = false;
    QString error;         // why not, when not delivered
};

// Sends one message over SMTP with libcurl and reports the exchange through its
// signals. send() blocks; it may run on a worker thread, in which case the signals
// reach receivers living elsewhere through their event loops, in order.
class SmtpClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    SmtpResult send(const SmtpSettings& settings, const MailMessage& message);

signals:
    void status(const QString& serverReply);
    void workBegin();
    void workEnd();
    void failedRecipient(const QString& address, int code, const QString& text);
    void tlsNotAvailable();
};
