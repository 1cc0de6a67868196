/*
 * Chooses between keyring and configuration value on each load and save, using the protected form
 * when the keyring cannot take a password.
 */
#include "secrets/PasswordStore.h"

#include "secrets/Keyring.h"
#include "secrets/PasswordProtection.h"

#include <utility>

PasswordStore::PasswordStore(QString service, QString account, std::chrono::milliseconds timeout)
    : mService(std::move(service)), mAccount(std::move(account)), mTimeout(timeout)
{
}

QString PasswordStore::load(const QString& configValue)
{
    // A protected value that cannot be opened loads as an empty password.
    if (!configValue.isEmpty() || !keyringRunning())
        return unprotectPassword(configValue).value_or(QString());
    const KeyringAnswer answer = readFromKeyring(mService, mAccount, mTimeout);
    // A missing entry or service also loads as empty, but leaves no message.
    if (answer.outcome == KeyringOutcome::Failed)
        reportKeyringFailure(answer.text);
    return answer.outcome == KeyringOutcome::Done ? answer.text : QString();
}

std::optional<QString> PasswordStore::save(const QString& password)
{
    if (!keyringRunning())
        return protectPassword(password);
    const KeyringAnswer answer = writeToKeyring(mService, mAccount, password, mTimeout);
    // The empty result makes the caller clear the configuration value, which load would otherwise
    // prefer to the keyring.
    if (answer.outcome == KeyringOutcome::Done)
        return QString();
    if (answer.outcome == KeyringOutcome::Failed)
        reportKeyringFailure(answer.text);
    return protectPassword(password);
}

std::optional<QString> PasswordStore::takeMessage()
{
    return std::exchange(mMessage, std::nullopt);
}

void PasswordStore::reportKeyringFailure(const QString& reason)
{
    // The flag stays set after takeMessage empties mMessage, so only the first failure in this
    // object's life produces a message.
    if (std::exchange(mReported, true))
        return;
    mMessage = QStringLiteral("Chaveiro do sistema indisponível (%1): a senha fica protegida no Config.cfg.")
                   .arg(reason);
}
