// Runs on a private session bus (see tests/CMakeLists.txt); each test starts and stops a
// real GNOME Keyring on it to put the keyring there or take it away.
#include "secrets/PasswordProtection.h"
#include "secrets/PasswordStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

bool waitForService(bool registered)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(kSecretService) == registered)
            return true;
        QThread::msleep(50);
    }
    return false;
}

// One step of the store in a process of its own, as one run of the program: a process
// keeps its first connection to the keyring, so a keyring started later needs a new run.
struct StepResult {
    std::optional<QString> value; // save: the Config.cfg value; load: the password
    QString message;
};

StepResult runStep(const QString& step, const QString& argument)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {step, argument});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return {std::nullopt, QStringLiteral("step failed")};
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n');
    StepResult result{lines.value(1), lines.value(2)};
    if (lines.value(0) != QStringLiteral("value"))
        result.value.reset();
    return result;
}
StepResult save(const QString& password) { return runStep(QStringLiteral("--save"), password); }
StepResult load(const QString& configValue) { return runStep(QStringLiteral("--load"), configValue); }

class PasswordStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run inside dbus-run-session";
        // The keyring's files and the password key of the Config.cfg form, both in here.
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
    }
    void TearDown() override { stopKeyring(); }

    // An unlocked login keyring, or a locked one that asks for its password when `unlocked` is false.
    void startKeyring(bool unlocked = true)
    {
        QStringList arguments{"--foreground", "--components=secrets"};
        if (unlocked)
            arguments << "--unlock";
        keyring_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        keyring_.start("gnome-keyring-daemon", arguments);
        ASSERT_TRUE(keyring_.waitForStarted());
        if (unlocked) {
            keyring_.write("senha-do-chaveiro");
            keyring_.waitForBytesWritten();
        }
        keyring_.closeWriteChannel();
        ASSERT_TRUE(waitForService(true)) << "gnome-keyring-daemon did not come up on the bus";
    }
    void stopKeyring()
    {
        if (keyring_.state() == QProcess::NotRunning)
            return;
        keyring_.terminate();
        keyring_.waitForFinished();
        EXPECT_TRUE(waitForService(false));
    }

    QTemporaryDir home_;
    QProcess keyring_;
};

TEST_F(PasswordStoreTest, KeyringHoldsThePasswordAndConfigGetsNoValue)
{
    startKeyring();
    const StepResult saved = save(QStringLiteral("s3nha ç"));
    EXPECT_EQ(saved.value, QString());
    EXPECT_EQ(saved.message, QString());
    EXPECT_EQ(load(QString()).value, QStringLiteral("s3nha ç"));
}

TEST_F(PasswordStoreTest, WithoutAKeyringConfigHoldsTheProtectedFormQuietly)
{
    const StepResult saved = save(QStringLiteral("s3nha"));
    ASSERT_TRUE(saved.value.has_value());
    EXPECT_TRUE(saved.value->startsWith(QLatin1String(kProtectedPasswordMarker)));
    EXPECT_EQ(saved.message, QString());
    EXPECT_EQ(load(*saved.value).value, QStringLiteral("s3nha"));
    EXPECT_EQ(load(QString()).value, QString());
}

TEST_F(PasswordStoreTest, ConfigValueMovesIntoTheKeyringWhenOneAppears)
{
    const std::optional<QString> stored = save(QStringLiteral("antes")).value;
    ASSERT_TRUE(stored && !stored->isEmpty());

    startKeyring();
    const std::optional<QString> loaded = load(*stored).value;
    EXPECT_EQ(loaded, QStringLiteral("antes"));
    EXPECT_EQ(save(loaded.value_or(QString())).value, QString()); // Config.cfg keeps no value from now on
    EXPECT_EQ(load(QString()).value, QStringLiteral("antes"));
}

TEST_F(PasswordStoreTest, KeyringValueSurvivesTheKeyringBeingAwayAndANewerConfigValueWins)
{
    startKeyring();
    ASSERT_EQ(save(QStringLiteral("no chaveiro")).value, QString());
    stopKeyring();

    // Away: nothing to show, and the empty field saved then does not erase the keyring's value.
    EXPECT_EQ(load(QString()).value, QString());
    EXPECT_EQ(save(QString()).value, QString());
    startKeyring();
    EXPECT_EQ(load(QString()).value, QStringLiteral("no chaveiro"));
    stopKeyring();

    // A password typed while the keyring was away is newer than the keyring's.
    const std::optional<QString> typedAway = save(QStringLiteral("nova")).value;
    ASSERT_TRUE(typedAway && !typedAway->isEmpty());
    startKeyring();
    EXPECT_EQ(load(*typedAway).value, QStringLiteral("nova"));
    EXPECT_EQ(save(QStringLiteral("nova")).value, QString());
    EXPECT_EQ(load(QString()).value, QStringLiteral("nova"));
}

TEST_F(PasswordStoreTest, KeyringThatCannotUnlockGivesOneMessageAndConfigTakesThePassword)
{
    startKeyring(false); // locked, and no prompter on the bus to ask for its password
    PasswordStore store(QStringLiteral("Dovrel"), QStringLiteral("edSenha:"), std::chrono::seconds(5));
    const std::optional<QString> stored = store.save(QStringLiteral("s3nha"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(unprotectPassword(*stored), QStringLiteral("s3nha"));
    EXPECT_EQ(store.load(QString()), QString());
    const QString message = store.takeMessage().value_or(QString());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Chaveiro do sistema indisponível"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("a senha fica protegida no Config.cfg."))) << message.toStdString();
    store.save(QStringLiteral("s3nha"));
    EXPECT_EQ(store.takeMessage(), std::nullopt); // told once
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && (arguments[1] == "--save" || arguments[1] == "--load")) {
        PasswordStore store;
        std::optional<QString> value;
        if (arguments[1] == "--save")
            value = store.save(arguments[2]);
        else
            value = store.load(arguments[2]);
        std::printf("%s\n%s\n%s", value ? "value" : "none", value.value_or(QString()).toUtf8().constData(),
                    store.takeMessage().value_or(QString()).toUtf8().constData());
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
