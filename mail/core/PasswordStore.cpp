#include "mail/core/PasswordStore.h"

#include "mail/core/PasswordProtection.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>
#include <utility>

namespace {

enum class KeyringOutcome { Done, NotFound, NoService, Failed };

struct KeyringAnswer {
    KeyringOutcome outcome;
    QString text;   // the password read, or the failure's reason
};

// Runs job to its end or the timeout, whichever comes first. A job that did not finish
// deletes itself when it does.
KeyringAnswer runJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a clear-text file in the keyring's place
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec();
    if (!finished) {
        job->setAutoDelete(true);
        return {KeyringOutcome::Failed,
                QStringLiteral("o chaveiro não respondeu em %1 s").arg(timeout.count() / 1000.0)};
    }
    std::unique_ptr<QKeychain::Job> done(job);
    const QString text = qobject_cast<QKeychain::ReadPasswordJob*>(job)
                             ? static_cast<QKeychain::ReadPasswordJob*>(job)->textData()
                             : QString();
    switch (job->error()) {
    case QKeychain::NoError:
        return {KeyringOutcome::Done, text};
    case QKeychain::EntryNotFound:
        return {KeyringOutcome::NotFound, {}};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return {KeyringOutcome::NoService, job->errorString()};
    default:
        return {KeyringOutcome::Failed, job->errorString()};
    }
}

// A keyring runs on the session bus: the Secret Service (GNOME Keyring, KeePassXC, recent
// KWallet) or KWallet itself. Without one, QtKeychain would fail slowly or start a locked
// keyring that prompts; Config.cfg is then the place, quietly.
bool keyringRunning()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    for (const char* service : {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"})
        if (bus.interface()->isServiceRegistered(QString::fromLatin1(service)))
            return true;
    return false;
}

} // namespace

PasswordStore::PasswordStore(QString service, QString account, std::chrono::milliseconds timeout)
    : mService(std::move(service)), mAccount(std::move(account)), mTimeout(timeout)
{
}

QString PasswordStore::load(const QString& configValue)
{
    if (!configValue.isEmpty() || !keyringRunning())
        return unprotectPassword(configValue).value_or(QString());
    auto* job = new QKeychain::ReadPasswordJob(mService);
    job->setKey(mAccount);
    const KeyringAnswer answer = runJob(job, mTimeout);
    if (answer.outcome == KeyringOutcome::Failed)
        reportKeyringFailure(answer.text);
    return answer.outcome == KeyringOutcome::Done ? answer.text : QString();
}

std::optional<QString> PasswordStore::save(const QString& password)
{
    if (!keyringRunning())
        return protectPassword(password);
    auto* job = new QKeychain::WritePasswordJob(mService);
    job->setKey(mAccount);
    job->setTextData(password);
    const KeyringAnswer answer = runJob(job, mTimeout);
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
    if (std::exchange(mReported, true))
        return;
    mMessage = QStringLiteral("Chaveiro do sistema indisponível (%1): a senha fica protegida no Config.cfg.")
                   .arg(reason);
}
