// The Secret Service or KWallet on the session bus, through QtKeychain.
#include "secrets/Keyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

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

} // namespace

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

KeyringAnswer readFromKeyring(const QString& service, const QString& account, std::chrono::milliseconds timeout)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    return runJob(job, timeout);
}

KeyringAnswer writeToKeyring(const QString& service, const QString& account, const QString& password,
                             std::chrono::milliseconds timeout)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setTextData(password);
    return runJob(job, timeout);
}
