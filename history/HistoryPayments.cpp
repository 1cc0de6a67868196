// The received Pix in the history: each kept once, matched to the code it pays.
#include "history/History.h"
#include "history/HistoryStatements.h"

#include <algorithm>
#include <chrono>

namespace {

// A payment without a txid is matched by amount to a code handed out at most this long before
// it, or this little after it: a computer's clock may run a few minutes ahead of the PSP's.
constexpr std::int64_t kAmountMatchBefore = std::chrono::milliseconds(std::chrono::hours(12)).count();
constexpr std::int64_t kClockDrift = std::chrono::milliseconds(std::chrono::minutes(10)).count();

// The one id of ids; none when there are none or several.
std::optional<std::int64_t> theOnly(const std::vector<std::int64_t>& ids)
{
    return ids.size() == 1 ? std::optional(ids.front()) : std::nullopt;
}

// A static code without an identifier carries "***", which a payment may echo.
bool carriesTxid(const std::string& txid)
{
    return !txid.empty() && txid != "***";
}

} // namespace

std::vector<Payment> History::Statements::paymentsOfCodeId(std::int64_t id)
{
    std::vector<Payment> payments;
    paymentsOfCode.bind(1, id);
    try {
        while (paymentsOfCode.step())
            payments.push_back({paymentsOfCode.text(0), Amount{paymentsOfCode.number(1)}, paymentsOfCode.text(2),
                                paymentsOfCode.text(3), paymentsOfCode.number(4), paymentsOfCode.text(5)});
    } catch (...) {
        paymentsOfCode.reset();
        throw;
    }
    paymentsOfCode.reset();
    return payments;
}

std::optional<std::int64_t> History::Statements::matchFor(const Payment& payment)
{
    if (carriesTxid(payment.txid)) {
        // An identifier typed by hand (a product's code) may stand on several codes: then the
        // amount must tell which, among those not yet paid.
        codesOfTxid.bind(1, payment.txid);
        if (const auto only = theOnly(codesOfTxid.firstNumbers(2)))
            return only;
        unpaidCodesOfTxidAndAmount.bind(1, payment.txid).bind(2, payment.amount.centavos);
        return theOnly(unpaidCodesOfTxidAndAmount.firstNumbers(2));
    }
    unpaidCodesOfAmountHandedOutBetween.bind(1, payment.amount.centavos)
        .bind(2, payment.utcMilliseconds - kAmountMatchBefore)
        .bind(3, payment.utcMilliseconds + kClockDrift);
    return theOnly(unpaidCodesOfAmountHandedOutBetween.firstNumbers(2));
}

std::vector<MatchedPayment> History::recordPayments(std::vector<Payment> payments)
{
    // In the order they were paid: of two payments of one amount, the first pays the code.
    std::stable_sort(payments.begin(), payments.end(), [](const Payment& a, const Payment& b) {
        return a.utcMilliseconds < b.utcMilliseconds;
    });
    return guarded([&] {
        Statements& statements = opened();
        SqliteWriteTransaction transaction(*mDatabase);
        std::vector<MatchedPayment> kept;
        for (const Payment& payment : payments) {
            const std::optional<std::int64_t> codeId = statements.matchFor(payment);
            statements.insertPayment.bind(1, payment.endToEndId)
                .bind(2, payment.amount.centavos)
                .bind(3, carriesTxid(payment.txid) ? std::string_view(payment.txid) : std::string_view())
                .bind(4, payment.time)
                .bind(5, payment.utcMilliseconds)
                .bind(6, payment.payerMessage)
                .bind(7, codeId)
                .run();
            if (mDatabase->changes() == 0)
                continue; // read before
            MatchedPayment& matched = kept.emplace_back(MatchedPayment{payment, std::nullopt});
            if (codeId) {
                statements.codeText.bind(1, *codeId);
                if (statements.codeText.step())
                    matched.code = statements.codeText.text(0);
                statements.codeText.reset();
            }
        }
        transaction.commit();
        return kept;
    });
}

std::vector<Payment> History::paymentsOf(std::string_view code)
{
    return guarded([&] {
        Statements& statements = opened();
        statements.codeId.bind(1, code);
        const std::optional<std::int64_t> id = theOnly(statements.codeId.firstNumbers(1));
        return id ? statements.paymentsOfCodeId(*id) : std::vector<Payment>{};
    });
}

std::optional<std::int64_t> History::readUntil(std::string_view account)
{
    return guarded([&] {
        Statements& statements = opened();
        statements.readUntil.bind(1, account);
        const std::vector<std::int64_t> until = statements.readUntil.firstNumbers(1);
        return until.empty() ? std::nullopt : std::optional(until.front());
    });
}

void History::setReadUntil(std::string_view account, std::int64_t utcMilliseconds)
{
    guarded([&] {
        Statements& statements = opened();
        SqliteWriteTransaction transaction(*mDatabase);
        statements.setReadUntil.bind(1, account).bind(2, utcMilliseconds).run();
        transaction.commit();
    });
}
