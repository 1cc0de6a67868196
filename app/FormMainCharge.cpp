// "Cobrança pelo banco (QR dinâmico)": ">>" asks the bank for a charge of the window's amount on a
// thread of its own, then shows, records and follows the dynamic code the bank gave.
#include "app/TFormMain.h"

#include "app/CurrencyEntryField.h"
#include "app/EditField.h"
#include "app/PaymentWatchPanel.h"
#include "history/HandOutLog.h"
#include "pix/Amount.h"
#include "psp/ChargeCode.h"

#include <QCheckBox>
#include <QPushButton>

#include <chrono>

namespace {

// A sale at the counter: the payer pays within the hour or a new charge is made.
constexpr std::chrono::minutes kChargeExpiry{60};

} // namespace

// What the charge's thread brings back: the charge, or why there is none.
struct TFormMain::ChargeResult {
    std::optional<Charge> charge;
    QString error;
};

bool TFormMain::ChargeMode() const
{
    return mPaymentAccount && chkCobranca->isChecked();
}

void TFormMain::MakeCharge()
{
    if (mChargeRequest.Running())
        return;
    const std::optional<Amount> amount = parseAmount(edValorPix->text().toStdString(), mRegional);
    if (!amount || *amount == Amount{}) {
        ShowMessage(QStringLiteral("Uma cobrança precisa de um valor: informe o Valor PIX."));
        edValorPix->setFocus();
        return;
    }
    const std::string txid = mHandOutLog->freshTxid(kChargeTxidLength);
    pnPagamento->Announce(QStringLiteral("Criando cobrança no banco…"));
    Button1->setEnabled(false);
    mChargeRequest.Start([this, account = *mPaymentAccount, txid, amount = *amount,
                          description = edDescritivo->text().toStdString()](const std::atomic<bool>* stop) {
        ChargeResult result;
        try {
            PspClient client(resolvedAccount(account), stop);
            result.charge = newCharge(client, txid, amount, kChargeExpiry, description);
        } catch (const std::exception& error) {
            result.error = QString::fromUtf8(error.what());
        }
        return std::function<void()>([this, result] { FinishCharge(result); });
    });
}

void TFormMain::FinishCharge(const ChargeResult& result)
{
    Button1->setEnabled(true);
    if (!result.charge) {
        pnPagamento->Stop();
        ShowMessage(result.error);
        return;
    }
    ShowCode(QString::fromStdString(result.charge->copyAndPaste));
    mChargeTxid = result.charge->txid;
    HandedOut(Button1);
    ShowMessage(QStringLiteral("Cobrança criada com sucesso !"));
}

void TFormMain::StopCharge()
{
    if (!mChargeRequest.Running())
        return;
    mChargeRequest.Stop();
    Button1->setEnabled(true);
}
