// The window waiting for a payment against a real PSP on 127.0.0.1 (nginx with mutual TLS,
// Prism checking the API Pix, the stand-in PSP): the code handed out is paid, a charge ends,
// a busy PSP is waited for, a refusal is told, and closing the window ends a request at once.
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "app/PaymentWatchPanel.h"
#include "app/PictureBox.h"
#include "brcode/BrCode.h"
#include "psp/PspClient.h"
#include "tests/support/PspRigAccount.h"
#include "tests/support/QrDecodeImage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gmock/gmock.h>

#include <chrono>
#include <ctime>
#include <iostream>

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Asks every second; a busy PSP is asked again after two.
const WaitPace kQuickPace{1s, 1s, 10min, 2s};

// Seconds ago, as RFC 3339 UTC and as "HH:MM" in Brasília (the tests' time zone).
struct Moment {
    std::string utc;
    QString brasilia;
};
Moment secondsAgo(int seconds)
{
    // The instant is kept as seconds since the epoch, so both texts come from one clock reading
    // and cannot disagree about the moment they name.
    const std::time_t then = std::time(nullptr) - seconds;
    std::tm utc{};
    gmtime_r(&then, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // Brasília's hour is had by taking three hours off the instant and formatting it as UTC, so it
    // does not depend on the process's time zone: 02:30 UTC gives "23:30".
    const std::time_t local = then - 3 * 3600;
    std::tm brasilia{};
    gmtime_r(&local, &brasilia);
    char hours[8];
    std::strftime(hours, sizeof hours, "%H:%M", &brasilia);
    return {text, QString::fromLatin1(hours)};
}

// Each test gets a fresh window with an account and a quick pace, while the PSP rig is started
// once for the suite and reset between tests. The tests drive the window by clicks, change what
// the PSP answers through rig_, and run the event loop in eventually() until the panel shows the
// outcome.
class PaymentWatchTest : public FormMainTest {
protected:
    static void SetUpTestSuite()
    {
        // POSIX counts the offset westwards, so "BRT3" is three hours behind UTC, the same three
        // hours secondsAgo() takes off. tzset() makes the C library read the variable again.
        setenv("TZ", "BRT3", 1);
        tzset();
        rig_ = std::make_unique<PspRig>();
    }
    // The rig is a static member, so without this it would live on past the suite until the
    // program's static objects are destroyed.
    static void TearDownTestSuite() { rig_.reset(); }
    void SetUp() override
    {
        // The rig outlives each test, so it is reset before the window exists; tests that compare
        // request counts with fixed numbers, such as one token request, rely on it.
        rig_->reset();
        open();
        // A window opens without an account, so one has to be given after open() for a code handed
        // out to be awaited.
        form->SetPaymentAccount(account());
        panel()->SetPace(kQuickPace);
    }
    void TearDown() override
    {
        // The window goes first, so its wait is over before the rig's findings are read. The rig's
        // logs are printed only for a test that failed.
        form.reset();
        EXPECT_THAT(rig_->prismViolations(), IsEmpty()) << "every request and answer follows the API Pix";
        if (HasFailure())
            std::cerr << rig_->logs();
    }

    static PspAccount account(const std::string& baseUrl = {}) { return rigAccount(*rig_, baseUrl); }

    PaymentWatchPanel* panel() const { return find<PaymentWatchPanel>("pnPagamento"); }
    QString state() const { return find<QLabel>("lbEstadoPagamento")->text(); }
    QString note() const
    {
        // isVisibleTo() asks whether the label would show within the panel, so a note counts even
        // when the panel itself is not on screen. A hidden label gives an empty text, whatever it
        // still holds.
        auto* label = find<QLabel>("lbNotaPagamento");
        return label->isVisibleTo(panel()) ? label->text() : QString();
    }
    // Runs the window's events until done, for at most 20 s.
    static bool eventually(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20'000); }
    int requestsTo(const std::string& path) const
    {
        // Paths are compared whole, and each match adds one as a bool turned into an int. A caller
        // that does not know the full path has to go through the requests itself.
        int count = 0;
        for (const PspRequest& request : rig_->requests())
            count += request.path == path;
        return count;
    }
    void handOut(const char* command = "Button1") { QTest::mouseClick(find(command), Qt::LeftButton); }
    // ">>" with "Cobrança pelo banco (QR dinâmico)" checked.
    void charge()
    {
        // The box is checked before the click and stays checked, so later clicks on the button in
        // the same test ask for a charge too.
        find<QCheckBox>("chkCobranca")->setChecked(true);
        handOut();
    }
    QString codeOnScreen() const { return find<QLineEdit>("EditResultPix")->text(); }
    // A payment of the code on screen, carrying its identifier.
    PspPayment paymentOfCode(const std::string& infoPagador = {}, const std::string& horario = {}) const
    {
        // Amount and identifier are read from the code itself, so the payment matches whatever the
        // window made. A code with no amount gives an empty valor.
        const BrCode code = readBrCode(find<QLineEdit>("EditResultPix")->text().toStdString());
        return {code.amount.value_or(""), code.referenceLabel, infoPagador, horario};
    }

    // Being static, it can be used by the lambdas without captures in the tests' case tables.
    static inline std::unique_ptr<PspRig> rig_;
};

TEST_F(PaymentWatchTest, AStaticCodePaidByItsTxidShowsPagoWithAmountTimeAndThePayersMessage)
{
    // Taken before the code is handed out, because the panel's appearance is what makes the client
    // grow.
    const QSize designed = find("PagePix")->parentWidget()->size();
    handOut();
    EXPECT_EQ(state(), "Aguardando pagamento…");
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_GT(find("PagePix")->parentWidget()->height(), designed.height()) << "the client grows to hold the panel";
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].situation, "aguardando");
    // The payment is added only after the window has asked at least once, so the wait has to find
    // it on a later round.
    ASSERT_TRUE(eventually([&] { return requestsTo("/pix") > 0; }));

    // Sixty seconds ago always falls in the minute before, so the line on screen has to show the
    // payment's own time and not the present one: at 14:41:20 it must say 14:40.
    const Moment paidAt = secondsAgo(60);
    const PspPayment payment = paymentOfCode("obrigado", paidAt.utc);
    ASSERT_EQ(payment.valor, "1.90");
    rig_->addPayment(payment);
    ASSERT_TRUE(eventually([&] { return !panel()->Waiting(); })) << state().toStdString();

    const QString paid = "Pago ✓ R$ 1,90 às " + paidAt.brasilia;
    EXPECT_EQ(state(), paid);
    EXPECT_EQ(note(), "Mensagem do pagador: obrigado");
    auto* line = find<QLabel>("lbEstadoPagamento");
    EXPECT_GT(line->font().pointSizeF(), form->font().pointSizeF()) << "in large type";
    EXPECT_EQ(heardName(line), paid + ". Mensagem do pagador: obrigado");
    EXPECT_EQ(panel()->accessibleDescription(), paid + ". Mensagem do pagador: obrigado");
    // The entry that said "aguardando" is itself brought up to date.
    EXPECT_EQ(recorded()[0].situation, "pago");
}

// Handing the code out again goes on with its wait (one token, one client); a new code ends it
// and waits for the new one; without an account nothing is awaited and the panel goes.
TEST_F(PaymentWatchTest, TheSameCodeKeepsItsWaitANewCodeStartsAnother)
{
    handOut();
    ASSERT_TRUE(eventually([&] { return requestsTo("/pix") > 0; }));
    // For a static code Watched() is the whole code text; for a charge it is the txid.
    const std::string first = panel()->Watched();
    handOut("btrnCopyQrCodeCode");
    // Counted after the second hand-out, so one more request proves that the wait is still alive.
    const int before = requestsTo("/pix");
    ASSERT_TRUE(eventually([&] { return requestsTo("/pix") > before; }));
    // A wait started afresh would have asked for a token of its own, as the new code does below.
    EXPECT_EQ(requestsTo("/oauth/token"), 1);
    EXPECT_EQ(panel()->Watched(), first);

    auto* amount = find<EditField>("edValorPix");
    amount->selectAll();
    type(amount, "2000");
    handOut();
    EXPECT_NE(panel()->Watched(), first);
    EXPECT_EQ(panel()->Watched(), find<QLineEdit>("EditResultPix")->text().toStdString());
    ASSERT_TRUE(eventually([&] { return requestsTo("/oauth/token") == 2; }));

    form->SetPaymentAccount(std::nullopt);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FALSE(panel()->Waiting());
}

TEST_F(PaymentWatchTest, ABusyPspIsWaitedForAndTheWaitGoesOn)
{
    // Set before the code is handed out, so that the new wait runs into the busy PSP.
    rig_->failNext(503, 1, 1);
    handOut();
    // The note stands only until the PSP answers again; the two seconds of kQuickPace's busy pause
    // give this loop time to see it.
    ASSERT_TRUE(eventually([&] { return note().contains("O PSP pediu para esperar"); })) << note().toStdString();
    EXPECT_EQ(state(), "Aguardando pagamento…");
    EXPECT_TRUE(panel()->Waiting());
    ASSERT_TRUE(eventually([&] { return note().isEmpty(); })) << "the PSP answered again";

    rig_->addPayment(paymentOfCode());
    ASSERT_TRUE(eventually([&] { return state().startsWith("Pago ✓ R$ 1,90 às "); })) << state().toStdString();
}

TEST_F(PaymentWatchTest, AWaitThatRunsOutSaysThePaymentWasNotConfirmed)
{
    // The second argument limits the whole wait to 2 s; asking each second leaves room for the two
    // requests expected below.
    panel()->SetPace(kQuickPace, 2s);
    handOut();
    ASSERT_TRUE(eventually([&] { return !panel()->Waiting(); }));
    EXPECT_TRUE(state().startsWith("Pagamento não confirmado")) << state().toStdString();
    EXPECT_GE(requestsTo("/pix"), 2) << "asked until the time ran out";
    // Running out of time is not recorded as an outcome: the code's entry still awaits its
    // payment.
    EXPECT_EQ(recorded()[0].situation, "aguardando");
}

TEST_F(PaymentWatchTest, ARefusalIsToldAndEndsTheWait)
{
    PspAccount wrong = account();
    wrong.clientSecret = "outro";
    // Replaces the account given in SetUp, before any code is handed out with it.
    form->SetPaymentAccount(wrong);
    handOut();
    ASSERT_TRUE(eventually([&] { return !panel()->Waiting(); }));
    EXPECT_THAT(state().toStdString(), HasSubstr("client ID ou o client secret"));
    EXPECT_TRUE(panel()->isVisible());
}

// A dynamic code's charge followed to its end: paid, expired (the code leaves the screen), removed.
TEST_F(PaymentWatchTest, AChargeEndsPaidExpiredOrRemoved)
{
    const struct {
        const char* name;
        // The charge lasts 60 s, so one made two minutes ago ran out a minute ago and the test
        // need not wait for its expiry.
        double pspClockOffset;                       // seconds: -120 makes the charge 2 minutes old
        std::function<void(const std::string&)> end; // what becomes of the charge meanwhile
        QString shown;
        bool withdrawn;
    } cases[] = {
        {"paid", 0, [](const std::string& txid) { rig_->payCharge(txid, {}, "valeu"); }, "Pago ✓ R$ 5,00 às ", false},
        {"expired", -120, [](const std::string&) {}, "Cobrança expirada", true},
        {"removed", 0, [](const std::string& txid) { rig_->removeCharge(txid); }, "Cobrança removida", false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts a static code on screen, so that there is something to withdraw or keep when the
        // charge ends. WatchCharge() below then takes the panel over from this code's wait.
        handOut();
        ASSERT_FALSE(find<QLineEdit>("EditResultPix")->text().isEmpty());
        // Set before the charge is created, since it is the creation time that has to lie in the
        // past.
        rig_->setClockOffset(c.pspClockOffset);
        // The number keeps the txids apart, as the rig is not reset between cases. With it the
        // txid has 28 letters and digits, within the 26 to 35 the API Pix asks of a charge.
        const std::string txid = "COBRANCADEXPIRACAOCURTA0000" + std::to_string(++number);
        PspClient client(account());
        client.createCharge(txid, Amount{500}, 60s, {});
        panel()->WatchCharge(account(), historyPath(), txid);
        c.end(txid);
        ASSERT_TRUE(eventually([&] { return !panel()->Waiting(); })) << state().toStdString();
        EXPECT_TRUE(state().startsWith(c.shown)) << state().toStdString();
        // Only expiry clears the code and its picture; a paid or removed charge leaves both on
        // screen.
        EXPECT_EQ(find<QLineEdit>("EditResultPix")->text().isEmpty(), c.withdrawn);
        EXPECT_EQ(find<PictureBox>("QrCodeImg")->Picture().isNull(), c.withdrawn);
        rig_->setClockOffset(0);
    }
}

TEST_F(PaymentWatchTest, ClosingTheWindowEndsARequestUnderWayAtOnce)
{
    // Through this address requests arrive under "/raw/v2/", the path looked for below.
    form->SetPaymentAccount(account(rig_->rawBaseUrl()));
    rig_->holdNext(30);
    handOut();
    // The request has to be under way before the window closes, or the quick end would prove
    // nothing.
    ASSERT_TRUE(eventually([&] { return requestsTo("/raw/v2/pix") > 0; }));
    const auto started = std::chrono::steady_clock::now();
    form->close();
    // Closing and destroying are timed together, since either could block on the held request.
    // TearDown then finds the window already gone.
    form.reset();
    // The held answer would come 30 s later, and libcurl's own time limit a minute later.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

// A charge asked for with ">>": its code, read back from the picture by another decoder, is a
// valid dynamic code of the window's amount; it is recorded with its txid and followed until
// paid, or withdrawn once expired.
TEST_F(PaymentWatchTest, AChargeIsShownRecordedAndFollowedToItsEnd)
{
    const struct {
        const char* name;
        // An hour is 3600 s, so at -3700 the charge ran out 100 s ago.
        double pspClockOffset; // -3700: the charge is older than its hour
        bool pay;
        QString shown;
        bool withdrawn;
    } cases[] = {
        {"paid", 0, true, "Pago ✓ R$ 1,90 às ", false},
        {"expired", -3700, false, "Cobrança expirada", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh PSP but keeps the same window, so the second charge also
        // has to replace what the first left on screen.
        rig_->reset();
        rig_->setClockOffset(c.pspClockOffset);
        messages.clear();
        charge();
        // Checked right after the click, before any events run, so this is the state the click
        // itself left.
        EXPECT_EQ(state(), "Criando cobrança no banco…") << "the window does not wait for the bank";
        ASSERT_TRUE(eventually([&] { return panel()->Waiting() && !panel()->Watched().empty(); }))
            << state().toStdString() << messages.join('\n').toStdString();
        EXPECT_EQ(messages, QStringList{"Cobrança criada com sucesso !"});

        const std::string txid = panel()->Watched();
        // Looking a charge up uses the same path as creating it, so the single request is counted
        // here, before the wait's first round a second later.
        EXPECT_EQ(requestsTo("/cob/" + txid), 1);
        const auto decoded = decodeImage(find<PictureBox>("QrCodeImg")->Picture());
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(QString::fromStdString(decoded[0].bytes), codeOnScreen());
        const BrCode code = readBrCode(decoded[0].bytes);
        EXPECT_TRUE(code.valid());
        EXPECT_TRUE(code.dynamic);
        EXPECT_EQ(code.amount, "1.90");
        // The history keeps the earlier case's charge too, so the newest entry is the one to
        // compare.
        const auto history = recorded();
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.back().code, decoded[0].bytes);
        EXPECT_EQ(history.back().txid, txid);

        if (c.pay)
            rig_->payCharge(txid);
        ASSERT_TRUE(eventually([&] { return !panel()->Waiting(); })) << state().toStdString();
        EXPECT_TRUE(state().startsWith(c.shown)) << state().toStdString();
        EXPECT_EQ(codeOnScreen().isEmpty(), c.withdrawn);
        EXPECT_EQ(find<PictureBox>("QrCodeImg")->Picture().isNull(), c.withdrawn);
    }
    rig_->setClockOffset(0);
}

// No charge without an amount, and one the bank refuses: each told, nothing shown, recorded or awaited.
TEST_F(PaymentWatchTest, AChargeNotMadeIsToldAndLeavesNothingBehind)
{
    PspAccount wrong = account();
    wrong.clientSecret = "outro";
    const struct {
        const char* name;
        // Digits as typed into the amount field: "000" leaves it at zero, "190" is a valid amount,
        // so that the second case gets as far as the bank.
        QString amount;
        PspAccount account;
        const char* told;
    } cases[] = {
        {"zero amount", "000", account(), "Uma cobrança precisa de um valor"},
        {"refused", "190", wrong, "client ID ou o client secret"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        form->SetPaymentAccount(c.account);
        auto* amount = find<EditField>("edValorPix");
        amount->selectAll();
        type(amount, c.amount);
        // Read after the amount is typed and just before the charge, so any difference later comes
        // from the failed charge.
        const QString before = codeOnScreen();
        charge();
        ASSERT_TRUE(eventually([&] { return !messages.isEmpty(); }));
        EXPECT_THAT(messages.join('\n').toStdString(), HasSubstr(c.told));
        // The button has to work again after a failure, so the user can correct the cause and
        // retry.
        EXPECT_TRUE(find("Button1")->isEnabled());
        EXPECT_FALSE(panel()->isVisible());
        EXPECT_EQ(codeOnScreen(), before);
        EXPECT_THAT(recorded(), IsEmpty());
    }
}

TEST_F(PaymentWatchTest, TheChargeCheckBoxNeedsAnAccount)
{
    auto* box = find<QCheckBox>("chkCobranca");
    EXPECT_TRUE(box->isEnabled());
    form->SetPaymentAccount(std::nullopt);
    EXPECT_FALSE(box->isEnabled());
    // The first window is destroyed before another opens; SetUp gave the account to that one
    // alone.
    form.reset();
    open();
    EXPECT_FALSE(find<QCheckBox>("chkCobranca")->isEnabled()) << "a new window has no account";
}

TEST_F(PaymentWatchTest, ClosingTheWindowEndsAChargeRequestAtOnce)
{
    form->SetPaymentAccount(account(rig_->rawBaseUrl()));
    rig_->holdNext(30);
    charge();
    // The txid is not known to the test here, so the request is recognised by the start of its
    // path.
    ASSERT_TRUE(eventually([&] {
        for (const PspRequest& request : rig_->requests())
            if (request.path.starts_with("/raw/v2/cob/"))
                return true;
        return false;
    }));
    const auto started = std::chrono::steady_clock::now();
    form->close();
    form.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

} // namespace
