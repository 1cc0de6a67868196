// dovrel-cli against a real PSP on 127.0.0.1: nginx with mutual TLS, Prism checking every
// request and answer against the API Pix, and the stand-in PSP the tests drive. Payments are
// read into the history, matched, and waited for; every failure says what to check.
#include "account/StoredPspAccount.h"
#include "brcode/BrCode.h"
#include "pix/Crc16.h"
#include "tests/support/CliRun.h"
#include "tests/support/PspRig.h"

#include <QFile>

#include <QJsonArray>
#include <QScopeGuard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <chrono>
#include <ctime>
#include <future>
#include <thread>
#include <fstream>
#include <iostream>

using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Now less seconds, in RFC 3339 UTC: for payments that were all received before a reading.
std::string utcSecondsAgo(int seconds)
{
    // Times in UTC keep the stamp independent of the machine's zone. The result, such as
    // 2026-12-18T12:00:00Z, has 20 characters and fits the buffer with room to spare.
    const std::time_t then = std::time(nullptr) - seconds;
    std::tm utc{};
    gmtime_r(&then, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The servers are started once per suite and shared by its tests, while the folder with the
// history, the configuration and the secrets is new for each test. What a test changes in the rig
// must therefore be undone by the reset in SetUp.
class CliPaymentsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { rig_ = std::make_unique<PspRig>(); }
    static void TearDownTestSuite() { rig_.reset(); }
    void SetUp() override
    {
        rig_->reset();
        // The secret's file ends in a line break and the password's file does not, so every run
        // covers both forms. Each stream is a temporary, closed at the end of its statement, so
        // the files are complete before the program reads them.
        std::ofstream(folder_.filePath(QStringLiteral("secret")).toStdString()) << rig_->clientSecret() << '\n';
        std::ofstream(folder_.filePath(QStringLiteral("p12-password")).toStdString()) << rig_->files().p12Password;
    }
    void TearDown() override
    {
        // Checked after every test, so a test whose own assertions hold still fails if a request
        // or an answer broke the API's rules. The servers' logs are printed only on failure.
        EXPECT_THAT(rig_->prismViolations(), IsEmpty()) << "every request and answer follows the API Pix";
        if (HasFailure())
            std::cerr << rig_->logs();
    }

    // Whether the program under test is Windows' (under Wine, DOVREL_CLI_COMMAND).
    static bool windowsProgram() { return qEnvironmentVariable("DOVREL_CLI_COMMAND").contains(QStringLiteral(".exe")); }

    // The rig's address by its name for Windows' program: libcurl's Schannel matches a private
    // CA's server certificate against DNS names only, never against an IP address.
    static QString byName(const std::string& url)
    {
        QString address = q(url);
        if (windowsProgram())
            address.replace(QStringLiteral("//127.0.0.1:"), QStringLiteral("//localhost:"));
        return address;
    }

    // The account's options: the rig's API, its client, the .p12 and the rig's CA. Wine's
    // crypt32 imports only RSA keys from a PKCS#12 file.
    QStringList account(const std::string& baseUrl = {}) const
    {
        // An empty baseUrl means the rig's API. Another one replaces only that address: the token
        // still comes from the rig. Tests alter this list by finding an option and changing the
        // element after it, so each option must stay directly followed by its value.
        const std::string& certificate = windowsProgram() ? rig_->files().rsaClientP12 : rig_->files().clientP12;
        return {QStringLiteral("--psp"), byName(baseUrl.empty() ? rig_->baseUrl() : baseUrl), QStringLiteral("--token-url"),
                byName(rig_->tokenUrl()), QStringLiteral("--client-id"), q(rig_->clientId()),
                QStringLiteral("--client-secret-file"), folder_.filePath(QStringLiteral("secret")),
                QStringLiteral("--certificate"), q(certificate), QStringLiteral("--certificate-password-file"),
                folder_.filePath(QStringLiteral("p12-password")), QStringLiteral("--cafile"), q(rig_->files().ca)};
    }
    CliRun run(const QStringList& args)
    {
        // TZ=BRT3 is a zone three hours behind UTC with no daylight saving, so the printed times
        // do not depend on the machine. The history is the same file for all runs of a test and
        // grows from one to the next.
        return runDovrelCli(args, {},
                            {QStringLiteral("LC_ALL=C"), QStringLiteral("TZ=BRT3"),
                             QStringLiteral("DOVREL_HISTORY=") + folder_.filePath(QStringLiteral("Historico.db")),
                             QStringLiteral("DOVREL_CONFIG=") + configFile()});
    }
    // No such file exists until a test stores an account in it, so elsewhere the account comes
    // from the options alone.
    QString configFile() const { return folder_.filePath(QStringLiteral("Config.cfg")); }
    // The rig's account as "Conta Pix (API)..." stores it.
    StoredPspAccount storedAccount() const
    {
        return {.pspId = "outro", .baseUrl = rig_->baseUrl(), .tokenUrl = rig_->tokenUrl(), .clientId = rig_->clientId(),
                .clientSecret = rig_->clientSecret(), .certificateFile = rig_->files().clientP12,
                .certificatePassword = rig_->files().p12Password, .caFile = rig_->files().ca};
    }
    // The description repeats the txid. Without account options in more, the program must find the
    // account by itself or sell without one.
    CliRun pix(const QString& amount, const QString& txid, const QStringList& more = {})
    {
        return run(QStringList{QStringLiteral("pix"), QStringLiteral("--key"), QStringLiteral("12345678909"),
                               QStringLiteral("--amount"), amount, QStringLiteral("--txid"), txid,
                               QStringLiteral("--description"), txid}
                   + more);
    }
    CliRun payments(const QStringList& more = {})
    {
        return run(QStringList{QStringLiteral("payments"), QStringLiteral("--json")} + account() + more);
    }
    // The empty piece after the last line break is skipped. A line that is not JSON becomes an
    // empty object and still counts.
    static std::vector<QJsonObject> lines(const QByteArray& out)
    {
        std::vector<QJsonObject> objects;
        for (const QByteArray& line : out.split('\n'))
            if (!line.isEmpty())
                objects.push_back(QJsonDocument::fromJson(line).object());
        return objects;
    }
    // The exit code is not looked at, so a failed run shows up as missing entries; the tests
    // assert the size before reading one.
    std::vector<QJsonObject> history() { return lines(run({QStringLiteral("history"), QStringLiteral("--json")}).out); }

    static inline std::unique_ptr<PspRig> rig_;
    QTemporaryDir folder_;
};

TEST_F(CliPaymentsTest, AStaticCodePaidWithItsTxidEndsTheWaitWithPago)
{
    // The payment is already at the PSP when the code is made, so the wait can end without a
    // second thread. The txid is what ties the two together.
    rig_->addPayment({.valor = "25.50", .txid = "VENDA1", .infoPagador = "obrigado"});
    const CliRun waited = pix(QStringLiteral("25.50"), QStringLiteral("VENDA1"),
                              QStringList{QStringLiteral("--decimal-point"), QStringLiteral("--wait"), QStringLiteral("20")} + account());
    ASSERT_EQ(waited.exitCode, 0) << waited.err.toStdString();
    const QList<QByteArray> out = waited.out.split('\n');
    // out[0] is the code and out[1] the outcome of the wait, so out[1] must exist before it is
    // read.
    ASSERT_GE(out.size(), 2);
    EXPECT_THAT(out[1].toStdString(), StartsWith("pago R$ 25,50 às "));
    EXPECT_THAT(out[1].toStdString(), HasSubstr("\"obrigado\""));

    const auto kept = history();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0][QStringLiteral("situacao")].toString(), QStringLiteral("pago"));
    const QJsonArray paid = kept[0][QStringLiteral("pagamentos")].toArray();
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid[0][QStringLiteral("valor")].toString(), QStringLiteral("25.50"));
    EXPECT_EQ(paid[0][QStringLiteral("txid")].toString(), QStringLiteral("VENDA1"));
    EXPECT_EQ(paid[0][QStringLiteral("infoPagador")].toString(), QStringLiteral("obrigado"));
}

TEST_F(CliPaymentsTest, AWaitThatRunsOutExitsThreeAndTheCodeStillAwaits)
{
    const CliRun waited =
        pix(QStringLiteral("7"), QStringLiteral("VENDA2"), QStringList{QStringLiteral("--wait"), QStringLiteral("1")} + account());
    // Exit code 3 tells a wait without payment from an error, which is 1. The code was handed out
    // all the same and stays open for a later reading.
    EXPECT_EQ(waited.exitCode, 3);
    EXPECT_THAT(waited.err.toStdString(), HasSubstr("o pagamento não chegou em 1 s"));
    const auto kept = history();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0][QStringLiteral("situacao")].toString(), QStringLiteral("aguardando"));
}

TEST_F(CliPaymentsTest, WithoutTxidAPaymentIsMatchedByAmountOnlyWhenOneCodeCouldHaveAskedForIt)
{
    // "***" stands for no txid, which leaves the amount as the only thing to match by.
    ASSERT_EQ(pix(QStringLiteral("12"), QStringLiteral("***"), account()).exitCode, 0);
    // The next two sales ask for the same 30,00 but differ in description. Identical sales would
    // be one code handed out twice, and the payment would then have a single candidate.
    ASSERT_EQ(run(QStringList{QStringLiteral("pix"), QStringLiteral("--key"), QStringLiteral("12345678909"),
                              QStringLiteral("--amount"), QStringLiteral("30"), QStringLiteral("--description"),
                              QStringLiteral("A")} + account()).exitCode, 0);
    ASSERT_EQ(run(QStringList{QStringLiteral("pix"), QStringLiteral("--key"), QStringLiteral("12345678909"),
                              QStringLiteral("--amount"), QStringLiteral("30"), QStringLiteral("--description"),
                              QStringLiteral("B")} + account()).exitCode, 0);
    rig_->addPayment({.valor = "12.00"});
    rig_->addPayment({.valor = "30.00"});
    const CliRun read = payments();
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    const auto paid = lines(read.out);
    ASSERT_EQ(paid.size(), 2u);
    // 12,00 fits one open code and is tied to it. 30,00 fits two, so the payment is kept with a
    // null "codigo" and neither sale is marked paid.
    EXPECT_EQ(paid[0][QStringLiteral("valor")].toString(), QStringLiteral("12.00"));
    EXPECT_TRUE(paid[0][QStringLiteral("codigo")].isString());
    EXPECT_TRUE(paid[0][QStringLiteral("txid")].isNull());
    EXPECT_EQ(paid[1][QStringLiteral("valor")].toString(), QStringLiteral("30.00"));
    EXPECT_TRUE(paid[1][QStringLiteral("codigo")].isNull()) << "two open codes of 30,00: not guessed";

    int paidCodes = 0;
    for (const QJsonObject& code : history())
        paidCodes += code[QStringLiteral("situacao")].toString() == QStringLiteral("pago");
    // Of the three codes, only the one of 12,00 is paid.
    EXPECT_EQ(paidCodes, 1);
}

TEST_F(CliPaymentsTest, EveryPageIsReadAndReadingAgainAddsNothingTwice)
{
    // Stamped from ten minutes ago, so that the first reading covers them all and the second has
    // nothing left to find.
    rig_->addPayments(250, "1.00", utcSecondsAgo(600), 2);
    const CliRun first = payments();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(lines(first.out).size(), 250u);
    int pages = 0;
    for (const PspRequest& request : rig_->requests())
        pages += request.path == "/pix";
    // 250 payments in pages of 100 take three requests: 100, 100 and 50. Requests for tokens have
    // another path and are not counted.
    EXPECT_EQ(pages, 3);

    const CliRun again = payments();
    ASSERT_EQ(again.exitCode, 0);
    // `payments` prints only what is new to the history, so a repeated reading prints nothing.
    EXPECT_TRUE(again.out.isEmpty()) << again.out.toStdString();
}

TEST_F(CliPaymentsTest, APaymentStampedByAClockFiveMinutesBehindIsStillRead)
{
    ASSERT_EQ(payments().exitCode, 0); // reads up to now
    // The payment comes after the first reading but is stamped 300 seconds earlier, at a time that
    // reading had already covered. It is found only if the next reading goes back further than
    // where the last one ended.
    rig_->setClockOffset(-300);
    rig_->addPayment({.valor = "5.00", .txid = "ATRASADO"});
    const CliRun read = payments();
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    ASSERT_EQ(lines(read.out).size(), 1u);
    EXPECT_EQ(lines(read.out)[0][QStringLiteral("txid")].toString(), QStringLiteral("ATRASADO"));
}

TEST_F(CliPaymentsTest, ATokenThatExpiresDuringARunIsFetchedAgain)
{
    rig_->addPayments(150, "2.00", utcSecondsAgo(600), 2);
    rig_->expireTokens();
    // One refusal must lead to a new token and a repeated request. Two in a row count as wrong
    // credentials, as the refusal cases below show.
    rig_->failNext(401, 1); // the token is refused once mid-run, as an early expiry would be
    const CliRun read = payments();
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(lines(read.out).size(), 150u);
}

TEST_F(CliPaymentsTest, PemCertificateWithItsKeyWorksAsTheP12Does)
{
    if (windowsProgram())
        GTEST_SKIP() << "Windows' TLS (Schannel) takes client certificates only as PKCS#12";
    rig_->addPayment({.valor = "3.00"});
    QStringList options = account();
    const int certificate = options.indexOf(QStringLiteral("--certificate"));
    options[certificate + 1] = q(rig_->files().clientCert);
    // The value goes before its option: with the name removed first, indexOf() could no longer
    // find where the value stands.
    options.removeAt(options.indexOf(QStringLiteral("--certificate-password-file")) + 1);
    options.removeAll(QStringLiteral("--certificate-password-file"));
    options << QStringLiteral("--certificate-key") << q(rig_->files().clientKey);
    const CliRun read = run(QStringList{QStringLiteral("payments"), QStringLiteral("--json")} + options);
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(lines(read.out).size(), 1u);
}

// status and retryAfter shape the PSP's refusal, and says is a piece of the advice expected on
// standard error. retryAfter is in seconds, and nullopt leaves it out.
struct FailureCase {
    const char* name;
    int status;
    std::optional<int> retryAfter;
    const char* says;
};

TEST_F(CliPaymentsTest, EachRefusalSaysWhatToCheckThenThePspsWords)
{
    const FailureCase cases[] = {
        {"credentials", 401, std::nullopt, "client ID ou o client secret"},
        {"scope", 403, std::nullopt, "escopos cob.read, cob.write e pix.read"},
        {"too many requests", 429, 30, "pediu para esperar: a consulta será repetida em 30 s"},
        {"unavailable", 503, 5, "pediu para esperar"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Failing twice defeats the single retry with a new token that a 401 triggers; one failure
        // would end in a successful reading.
        rig_->failNext(c.status, 2, c.retryAfter);
        const CliRun read = payments();
        EXPECT_EQ(read.exitCode, 1);
        EXPECT_THAT(read.err.toStdString(), HasSubstr(c.says));
        EXPECT_THAT(read.err.toStdString(), HasSubstr("HTTP " + std::to_string(c.status)));
        // Drops any failure not used up, which would otherwise hit the next case.
        rig_->reset();
    }
}

TEST_F(CliPaymentsTest, AWrongClientCertificateIsRefused)
{
    QStringList wrong = account();
    // Only the certificate's path changes, so the refusal can come from nothing else in the
    // account.
    wrong[wrong.indexOf(QStringLiteral("--certificate")) + 1] = q(rig_->files().wrongClientP12);
    const CliRun refused = run(QStringList{QStringLiteral("payments")} + wrong);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("certificado do cliente"));
    EXPECT_TRUE(rig_->requests().empty()) << "nothing reached the PSP";
}

TEST_F(CliPaymentsTest, AnUntrustedServerIsToldAndNothingIsSent)
{
    if (windowsProgram())
        GTEST_SKIP() << "Wine's Schannel checks no server certificate against the system's roots (real Windows does)";
    QStringList untrusted = account();
    // Without --cafile only the system's roots are left, and the rig's CA is not among them. The
    // value is removed first, while its option can still be found.
    untrusted.removeAt(untrusted.indexOf(QStringLiteral("--cafile")) + 1);
    untrusted.removeAll(QStringLiteral("--cafile"));
    const CliRun distrusted = run(QStringList{QStringLiteral("payments")} + untrusted);
    EXPECT_EQ(distrusted.exitCode, 1);
    EXPECT_THAT(distrusted.err.toStdString(), HasSubstr("autoridade confiável"));
    EXPECT_TRUE(rig_->requests().empty()) << "nothing reached the PSP";
}

// Without --psp, dovrel-cli takes the account "Conta Pix (API)..." stored in Config.cfg, its
// secrets sealed there (no keyring runs here) with the same user's key the window uses.
TEST_F(CliPaymentsTest, WithoutPspTheAccountTheWindowStoredIsUsed)
{
    if (windowsProgram())
        GTEST_SKIP() << "the account's secrets are sealed here for this Linux user; Windows' program opens only its "
                        "own, sealed by the system's data protection";
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // Moved into the test's folder so that sealing here and opening in the program use the same
    // place, apart from the user's own data. The guard puts the variable back even when an ASSERT
    // leaves the test early, as later tests share this process.
    qputenv("XDG_DATA_HOME", folder_.filePath(QStringLiteral("data")).toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
    PspAccountStore store(configFile().toStdString());
    store.save(storedAccount());
    QFile config(configFile());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray stored = config.readAll();
    // The file is read as raw bytes: the account must be there, but neither secret may appear in
    // it as typed.
    EXPECT_TRUE(stored.contains("cbPsp: outro"));
    EXPECT_FALSE(stored.contains(QByteArray::fromStdString(rig_->clientSecret()))) << "the secret in clear";
    EXPECT_FALSE(stored.contains(QByteArray::fromStdString(rig_->files().p12Password))) << "the password in clear";

    rig_->addPayment({.valor = "4.00", .txid = "GUARDADA"});
    const CliRun read = run({QStringLiteral("payments"), QStringLiteral("--json")});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    ASSERT_EQ(lines(read.out).size(), 1u);
    EXPECT_EQ(lines(read.out)[0][QStringLiteral("txid")].toString(), QStringLiteral("GUARDADA"));

    // A code handed out with the account set up awaits its payment.
    ASSERT_EQ(pix(QStringLiteral("9"), QStringLiteral("ESPERA")).exitCode, 0);
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0][QStringLiteral("situacao")].toString(), QStringLiteral("aguardando"));

    // An account not complete stops what needs the PSP, never a sale.
    StoredPspAccount incomplete = storedAccount();
    incomplete.clientId.clear();
    store.save(incomplete);
    const CliRun refused = run({QStringLiteral("payments")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("informe o client ID"));
    EXPECT_EQ(pix(QStringLiteral("9"), QStringLiteral("VENDE")).exitCode, 0);

    // Saving an empty account leaves none set up. That is a matter of usage, hence exit code 2,
    // and the message points to the window where an account is entered.
    store.save({});
    const CliRun none = run({QStringLiteral("payments")});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_THAT(none.err.toStdString(), HasSubstr("Conta Pix (API)... na janela"));
}

TEST_F(CliPaymentsTest, ABadAnswerIsRefusedAndChangesNothing)
{
    // The start of a well-formed answer, left open inside the "pix" array so that each case can
    // finish it in its own way. It declares a single page.
    const std::string good = R"({"parametros":{"inicio":"2026-12-18T00:00:00Z","fim":"2026-12-19T00:00:00Z",)"
                             R"("paginacao":{"paginaAtual":0,"itensPorPagina":100,"quantidadeDePaginas":1,)"
                             R"("quantidadeTotalDeItens":2}},"pix":[)";
    // Its 1.00 without a txid is just what the code made below waits for, so it would be matched
    // if it were accepted.
    const std::string payment = R"({"endToEndId":"E00000000202612181200aaaaaaaaaaa","valor":"1.00",)"
                                R"("horario":"2026-12-18T12:00:00Z"})";
    // The third case puts a good payment before a bad one, which shows that an answer is taken
    // whole or not at all. In the last, 10 * 1024 * 1024 spaces are still valid JSON, so only the
    // size can be the reason for refusing it.
    const struct {
        const char* name;
        std::string body;
        const char* says;
    } cases[] = {
        {"not JSON", "<html>Bad gateway</html>", "não é um objeto JSON"},
        {"fields missing", R"({"pix":[]})", "falta o campo \"parametros\""},
        {"an amount with one decimal", good + payment + R"(,{"endToEndId":"E2","valor":"2.5","horario":"2026-12-18T12:00:00Z"}]})",
         "formato 0.00"},
        {"ten megabytes", good + std::string(10 * 1024 * 1024, ' ') + "]}", "grande demais"},
    };
    // Handed out with the account, so the code awaits payment while the bad answers arrive.
    ASSERT_EQ(pix(QStringLiteral("1"), QStringLiteral("***"), account()).exitCode, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig_->serveRaw(c.body);
        const CliRun read = run(QStringList{QStringLiteral("payments")} + account(rig_->rawBaseUrl()));
        EXPECT_EQ(read.exitCode, 1);
        EXPECT_THAT(read.err.toStdString(), HasSubstr(c.says));
    }
    // The good Pix of 1,00 before the bad one did not pay the code waiting for it.
    const auto kept = history();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0][QStringLiteral("situacao")].toString(), QStringLiteral("aguardando"));
}

// Runs as a suite of its own, with a rig started anew by the inherited set-up, and the inherited
// checks after each test apply here too.
class CliChargeTest : public CliPaymentsTest {
protected:
    // more comes last, so that a test can add --wait or --expires after a complete command.
    QStringList cob(const QString& amount, const QStringList& more = {}) const
    {
        return QStringList{QStringLiteral("cob"), QStringLiteral("--amount"), amount, QStringLiteral("--description"),
                           QStringLiteral("Pedido 7"), QStringLiteral("--pix-key"), QStringLiteral("fulano@exemplo.com.br")}
               + account() + more;
    }
    // The txid of the charge the running command asked for, once it did.
    static std::string chargeAskedFor()
    {
        // Polls for at most 200 * 50 ms, about ten seconds, while the command runs on another
        // thread. It returns the first charge found, so the rig must be reset before a second one
        // is looked for. The result is empty if none came, and callers must check that.
        for (int tries = 0; tries < 200; ++tries) {
            for (const PspRequest& request : rig_->requests())
                if (request.method == "PUT" && request.path.rfind("/cob/", 0) == 0)
                    return request.path.substr(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }
};

TEST_F(CliChargeTest, AChargePaidWhileWaitedForEndsWithPago)
{
    // The command blocks while it waits, so it runs on another thread while this one pays.
    // launch::async is needed: a deferred call would start only at get(), after the search for its
    // charge had run out. If an ASSERT returns early, the future's destructor waits for the
    // command, so the fixture outlives it.
    auto running = std::async(std::launch::async, [this] { return run(cob(QStringLiteral("10,00"), {QStringLiteral("--wait"), QStringLiteral("30")})); });
    const std::string txid = chargeAskedFor();
    // The API Pix allows a charge's txid 26 to 35 characters; a static code's txid is shorter.
    ASSERT_GE(txid.size(), 26u);
    ASSERT_LE(txid.size(), 35u);
    rig_->payCharge(txid, {}, "valeu");
    const CliRun waited = running.get();
    ASSERT_EQ(waited.exitCode, 0) << waited.err.toStdString();
    const QList<QByteArray> out = waited.out.split('\n');
    const BrCode code = readBrCode(out[0].toStdString());
    EXPECT_TRUE(code.valid());
    // A charge's code is dynamic: it points to the charge at the PSP, unlike the static codes
    // `pix` prints.
    EXPECT_TRUE(code.dynamic);
    EXPECT_THAT(out[1].toStdString(), StartsWith("pago R$ 10,00 às "));

    const auto kept = history();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0][QStringLiteral("txid")].toString(), q(txid));
    EXPECT_EQ(kept[0][QStringLiteral("situacao")].toString(), QStringLiteral("pago"));
    // The history must hold the very code that was shown, character for character.
    EXPECT_EQ(kept[0][QStringLiteral("codigo")].toString(), QString::fromLatin1(out[0]));
}

TEST_F(CliChargeTest, AChargePastItsTimeIsExpiredAndARemovedOneRemoved)
{
    // The PSP's clock two minutes behind: a charge of one minute is born past its time.
    rig_->setClockOffset(-120);
    const CliRun expired = run(cob(QStringLiteral("4,00"), {QStringLiteral("--expires"), QStringLiteral("1"),
                                                             QStringLiteral("--wait"), QStringLiteral("30")}));
    // Expired and removed charges both end the wait with 3, like a wait that runs out; the line
    // after the code tells them apart.
    EXPECT_EQ(expired.exitCode, 3) << expired.err.toStdString();
    EXPECT_THAT(expired.out.toStdString(), HasSubstr("\nexpirado\n"));
    // Puts the clock right and forgets the first charge, whose txid chargeAskedFor() would
    // otherwise return.
    rig_->reset();

    auto running = std::async(std::launch::async, [this] { return run(cob(QStringLiteral("5,00"), {QStringLiteral("--wait"), QStringLiteral("30")})); });
    const std::string txid = chargeAskedFor();
    ASSERT_FALSE(txid.empty());
    rig_->removeCharge(txid);
    const CliRun removed = running.get();
    EXPECT_EQ(removed.exitCode, 3);
    EXPECT_THAT(removed.out.toStdString(), HasSubstr("\nremovida\n"));
}

TEST_F(CliChargeTest, AChargeCodeOfAnotherAmountIsNeitherShownNorKept)
{
    // A real charge's code, made to say 90,00.
    const CliRun made = run(cob(QStringLiteral("9,00")));
    ASSERT_EQ(made.exitCode, 0);
    std::string wrongCode = made.out.split('\n')[0].toStdString();
    // Field 54 is the amount: "54", the length "04", then "9.00". The new amount has five
    // characters, so the length must change with it, giving "54" "05" "90.00".
    const std::size_t amountAt = wrongCode.find("54049.00");
    ASSERT_NE(amountAt, std::string::npos);
    wrongCode.replace(amountAt, 8, "540590.00");
    // The last four characters are the CRC's digits. The "6304" before them stays, because the CRC
    // is computed over it as well.
    wrongCode = wrongCode.substr(0, wrongCode.size() - 4); // a CRC of its own, so only the amount is wrong
    wrongCode += PixCrcText(wrongCode);
    // The charge itself says 9.00, the amount asked for, and only the code inside says 90.00. The
    // check must therefore read the code and not rely on the answer's fields.
    rig_->serveRaw(R"({"calendario":{"criacao":"2026-12-18T12:00:00Z","expiracao":3600},"txid":"ABCDEFGHIJKLMNOPQRSTUVWXYZ1",)"
                   R"("revisao":0,"status":"ATIVA","valor":{"original":"9.00"},"chave":"fulano@exemplo.com.br",)"
                   R"("pixCopiaECola":")" + wrongCode + R"("})");
    // The real charge made above is already in the history, so the count is compared with this one
    // and not with zero.
    const std::size_t keptBefore = history().size();
    const CliRun refused = run(QStringList{QStringLiteral("cob"), QStringLiteral("--amount"), QStringLiteral("9,00"),
                                           QStringLiteral("--pix-key"), QStringLiteral("fulano@exemplo.com.br")}
                               + account(rig_->rawBaseUrl()));
    EXPECT_EQ(refused.exitCode, 1);
    // The code must not reach standard output: a payer who scanned it would be asked for the wrong
    // amount.
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("o código da cobrança tem o valor 90.00, não 9.00"));
    EXPECT_EQ(history().size(), keptBefore);
}

} // namespace
