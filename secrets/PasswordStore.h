#pragma once

#include <QString>

#include <chrono>
#include <optional>

// Where a password is kept, named by service and account (by default the e-mail's). With a
// Secret Service on the session bus (GNOME Keyring, KWallet) it lives in the desktop's keyring
// and Config.cfg holds an empty value; without one, Config.cfg holds its protected form
// (PasswordProtection.h). A value kept one way is
// moved the other way on the next save after the situation changes.
//
// A Config.cfg value that is not empty is the newer one: a save into the keyring always
// empties it, so it was written while the keyring could not be reached.
class PasswordStore {
public:
    explicit PasswordStore(QString service = QStringLiteral("Dovrel"),
                           QString account = QStringLiteral("edSenha:"),
                           std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The password, from configValue (the value Config.cfg holds for it) or the keyring.
    QString load(const QString& configValue);

    // Keeps password and returns what Config.cfg should hold: empty when the keyring took
    // it, the protected form otherwise; nullopt when neither could take it (keep the old value).
    std::optional<QString> save(const QString& password);

    // One user message when the keyring refused or did not answer and Config.cfg was used
    // instead; nothing otherwise. Taken once: the same failure is not told again.
    std::optional<QString> takeMessage();

private:
    void reportKeyringFailure(const QString& reason);

    QString mService;
    QString mAccount;
    std::chrono::milliseconds mTimeout;
    std::optional<QString> mMessage;
    bool mReported = false;
};
