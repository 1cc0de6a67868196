// Received Pix in a real history file: kept once each, matched to the code they pay by txid or
// by an amount only one unpaid code could have asked for, and never guessed.
#include "history/History.h"
#include "tests/history/HistoryTestSupport.h"

#include <gmock/gmock.h>

#include <chrono>

namespace {

using Clock = std::chrono::system_clock;
using namespace std::chrono_literals;

// 15:00 UTC is noon three hours behind UTC, hence the name.
const Clock::time_point kNoon = std::chrono::sys_days{std::chrono::year{2026} / 12 / 18} + 15h;

std::int64_t msAt(Clock::time_point moment)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
}

// Only the millisecond field follows at; the text time stays the same for every payment. Tests
// that shift a payment in time therefore rest on the milliseconds alone.
Payment paymentOf(std::string endToEndId, std::int64_t cents, std::string txid, Clock::time_point at)
{
    return {std::move(endToEndId), Amount{cents}, std::move(txid), "2026-12-18T15:00:00Z", msAt(at), ""};
}

// folder is declared before history because history opens a file inside it. Destruction runs the
// other way round, so the database is closed before the folder is removed.
class HistoryPaymentsTest : public testing::Test {
protected:
    HistoryFolder folder;
    History history{folder.file()};

    // The code text is also the identity the tests look up later. Equal amount, txid and
    // description give the same text and so one code, which is why tests that need two alike vary
    // the description.
    std::string handOut(const std::string& amount, const std::string& txid, Clock::time_point at,
                        const std::string& description = "")
    {
        const std::string code = historyTestCode("12345678909", amount, description, txid);
        history.record(code, ">>", at, true);
        return code;
    }
    // Reads the list anew on each call, so it sees what the last recordPayments changed. "missing"
    // keeps an absent code apart from the situations the tests expect.
    std::string situationOf(const std::string& code)
    {
        for (const HistoryCode& kept : history.codes())
            if (kept.code == code)
                return kept.situation;
        return "missing";
    }
};

TEST_F(HistoryPaymentsTest, AWaitingCodeIsPaidByThePaymentThatCarriesItsTxid)
{
    // Both codes ask for 25,50, so the amount cannot decide between them; only the txid can.
    const std::string paid = handOut("25,50", "VENDA1", kNoon);
    const std::string other = handOut("25,50", "VENDA2", kNoon);
    EXPECT_EQ(situationOf(paid), "aguardando");

    Payment payment = paymentOf("E1", 2550, "VENDA1", kNoon + 2min);
    payment.payerMessage = "obrigado";
    const auto kept = history.recordPayments({payment});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].code, paid);
    EXPECT_EQ(situationOf(paid), "pago");
    EXPECT_EQ(situationOf(other), "aguardando");
    const auto payments = history.paymentsOf(paid);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].payerMessage, "obrigado");
    EXPECT_EQ(payments[0].amount, Amount{2550});

    // received adds up what was paid, 2550 cents here, and leaves out the 25,50 still awaited on
    // the other code.
    const HistoryTotals totals = historyTotals(history.codes());
    EXPECT_EQ(totals.paid, 1);
    EXPECT_EQ(totals.received, Amount{2550});
}

// The last argument of record decides between "entregue" and "aguardando". Handing the same code
// out again with true raises it to awaiting instead of adding a second code.
TEST_F(HistoryPaymentsTest, ACodeHandedOutWithoutAnAccountIsOnlyHandedOut)
{
    const std::string code = historyTestCode("12345678909", "10");
    history.record(code, "TXT", kNoon, false);
    EXPECT_EQ(situationOf(code), "entregue");
    // The same code later, with an account: now it awaits.
    history.record(code, "TXT", kNoon + 1min, true);
    EXPECT_EQ(situationOf(code), "aguardando");
}

// One payment against a few codes. Times are offsets from the round's own noon, and a negative one
// puts the hand-out before it.
struct MatchCase {
    const char* name;
    std::vector<std::pair<std::string, Clock::duration>> codes; // amount, hand-out after noon
    std::int64_t cents;
    Clock::duration paidAfterNoon;
    int matched; // index into codes; -1: not identified
};

// The codes carry "***" and the payment an empty txid, so only amount and time are left to match
// by. All rounds share one history, and codes left unpaid by one round stay there for the next.
TEST_F(HistoryPaymentsTest, APaymentWithoutTxidIsMatchedOnlyWhenOneUnpaidCodeOfItsAmountWentOutBefore)
{
    // Two limits show here: a hand-out 13 hours before the payment no longer counts, while one
    // stamped five minutes after it still does. In the fifth case the older code is 13h03 away,
    // which leaves index 1 as the only candidate. A code of amount "0" never fits by amount, as it
    // asked for none.
    const MatchCase cases[] = {
        {"one code of the amount", {{"12,00", 0min}, {"13,00", 0min}}, 1200, 3min, 0},
        {"two codes of the amount", {{"12,00", 0min}, {"12,00", 1min}}, 1200, 3min, -1},
        {"no code of the amount", {{"12,00", 0min}}, 1201, 3min, -1},
        {"the code went out too long before", {{"12,00", 0min}}, 1200, 13h, -1},
        {"an older code of the amount long before", {{"12,00", -13h}, {"12,00", 0min}}, 1200, 3min, 1},
        {"this computer's clock runs five minutes ahead", {{"12,00", 5min}}, 1200, 0min, 0},
        {"a code open to any amount", {{"0", 0min}}, 1200, 3min, -1},
    };
    int round = 0;
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in a day of its own, far from the others.
        const Clock::time_point noon = kNoon + std::chrono::days(2 * ++round);
        // Round and position go into the description, as in "CASO 2 0" and "CASO 2 1". Without
        // them the two codes of 12,00 would be the same text and count as one.
        std::vector<std::string> codes;
        for (const auto& [amount, after] : c.codes)
            codes.push_back(handOut(amount, "***", noon + after, "CASO " + std::to_string(round) + " " + std::to_string(codes.size())));
        // Each round needs its own end-to-end id, since a payment already kept is left out of the
        // answer and the size check below would fail.
        const auto kept =
            history.recordPayments({paymentOf("E" + std::to_string(round), c.cents, "", noon + c.paidAfterNoon)});
        ASSERT_EQ(kept.size(), 1u);
        if (c.matched < 0)
            EXPECT_EQ(kept[0].code, std::nullopt);
        else
            EXPECT_EQ(kept[0].code, codes[static_cast<std::size_t>(c.matched)]);
        // Checks the codes that were not chosen as well, so a payment that marks more than its own
        // code is caught.
        for (std::size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(situationOf(codes[i]), int(i) == c.matched ? "pago" : "aguardando") << i;
    }
}

// The txid CAFE fits three codes, so the amount has to narrow it. 500 cents leaves only small; 900
// cents leaves two unpaid codes, so that payment is kept without a code.
TEST_F(HistoryPaymentsTest, AnIdentifierOnSeveralCodesIsToldApartByAmountAmongTheUnpaid)
{
    // A product's code typed as the identifier, on codes of two amounts.
    const std::string small = handOut("5,00", "CAFE", kNoon);
    const std::string large = handOut("9,00", "CAFE", kNoon);
    const std::string largeAgain = handOut("9,00", "CAFE", kNoon, "OUTRO");
    const auto kept = history.recordPayments({paymentOf("E1", 500, "CAFE", kNoon + 1min),
                                              paymentOf("E2", 900, "CAFE", kNoon + 2min)});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].code, small);
    EXPECT_EQ(kept[1].code, std::nullopt);
    EXPECT_EQ(situationOf(large), "aguardando");
    EXPECT_EQ(situationOf(largeAgain), "aguardando");
}

// Payments are taken in order of time, not as listed: E1 at 12:01 pays the code, and E2 at 12:05
// finds no unpaid code of 7,00 left.
TEST_F(HistoryPaymentsTest, EachPaymentIsKeptOnceAndTheFirstOfTwoEqualPaymentsPaysTheCode)
{
    const std::string code = handOut("7,00", "***", kNoon);
    // Listed out of order, and read again in an overlapping window.
    const auto first = history.recordPayments(
        {paymentOf("E2", 700, "***", kNoon + 5min), paymentOf("E1", 700, "", kNoon + 1min)});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].payment.endToEndId, "E1");
    EXPECT_EQ(first[0].code, code);
    EXPECT_EQ(first[1].code, std::nullopt);
    EXPECT_EQ(first[1].payment.txid, "***") << "answered as the PSP listed it";

    // E1 is recognised by its end-to-end id, so the second reading adds no row and answers
    // nothing.
    EXPECT_TRUE(history.recordPayments({paymentOf("E1", 700, "", kNoon + 1min)}).empty());
    EXPECT_EQ(sqliteAnswer(folder.file(), "SELECT count(*) FROM payments"), "2");
    // "***" means no identifier and is stored as an empty txid, although the answer above still
    // shows it as listed.
    EXPECT_EQ(sqliteAnswer(folder.file(), "SELECT count(*) FROM payments WHERE txid = ''"), "2");
    EXPECT_EQ(history.paymentsOf(code).size(), 1u);
}

// A later value replaces the earlier one for the same account text, and other accounts keep
// theirs. The second History reads the same file, so the values cannot come from the first one's
// memory.
TEST_F(HistoryPaymentsTest, RemembersUntilWhenEachAccountWasRead)
{
    EXPECT_EQ(history.readUntil("https://pix.example.com/v2 cliente"), std::nullopt);
    history.setReadUntil("https://pix.example.com/v2 cliente", 1000);
    history.setReadUntil("https://pix.example.com/v2 cliente", 2000);
    history.setReadUntil("https://outro.example.com/v2 cliente", 5);
    History again(folder.file());
    EXPECT_EQ(again.readUntil("https://pix.example.com/v2 cliente"), 2000);
    EXPECT_EQ(again.readUntil("https://outro.example.com/v2 cliente"), 5);
}

TEST(HistoryMigration, AHistoryFromBeforePaymentsKeepsItsCodesAndTakesPayments)
{
    HistoryFolder folder;
    const std::string code = historyTestCode("12345678909", "3,00");
    {
        // The inner scope closes this connection before the tables are altered through another.
        History history(folder.file());
        history.record(code, "TXT", kNoon);
    }
    // Back to the first version's tables, as an earlier Dovrel left them.
    {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(folder.file().string().c_str(), &database), SQLITE_OK);
        // The index is dropped before the columns, because SQLite refuses to drop a column that an
        // index still uses.
        ASSERT_EQ(sqlite3_exec(database,
                               "DROP TABLE payments; DROP TABLE payment_readings; DROP INDEX hand_outs_by_amount; "
                               "ALTER TABLE codes DROP COLUMN awaiting; ALTER TABLE hand_outs DROP COLUMN amount_cents; "
                               "PRAGMA user_version = 1",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(database);
        sqlite3_close(database);
    }
    // Opening the file upgrades it to version 2. The amounts went with the dropped column, so the
    // match of 300 cents below holds only if the upgrade fills them in again.
    History history(folder.file());
    ASSERT_EQ(history.codes().size(), 1u);
    EXPECT_EQ(history.codes()[0].situation, "entregue");
    const auto kept = history.recordPayments({paymentOf("E1", 300, "", kNoon + 1min)});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].code, code);
    EXPECT_EQ(sqliteAnswer(folder.file(), "PRAGMA user_version"), "2");
}

} // namespace
