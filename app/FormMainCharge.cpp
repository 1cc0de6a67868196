// "Cobrança pelo banco (QR dinâmico)": ">>" asks the bank for a charge of the window's amount on a
// thread of its own, then shows, records and follows the dynamic code the bank gave.
#include "app/TFormMain.h"

#include "app/CurrencyEntryField.h"
#include "app/EditField.h"
#include "app/PaymentWatchPanel.h"
#include "history/HandOutLog.h"
#include "net/Curl.h"
#include "pix/Amount.h"
#include "psp/ChargeCode.h"

#include <QCheckBox>
#include <QPushButton>
#include <QThread>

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
    if (mChargeThread)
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
    // libcurl's set-up is not for two threads at once: it is done here, before the request's.
    initCurlOnce();
    mStopCharge = std::make_shared<std::atomic<bool>>(false);
    mChargeThread.reset(QThread::create([this, account = *mPaymentAccount, stop = mStopCharge, txid, amount = *amount,
                                         description = edDescritivo->text().toStdString()] {
        ChargeResult result;
        try {
            PspClient client(resolvedAccount(account), stop.get());
            result.charge = newCharge(client, txid, amount, kChargeExpiry, description);
        } catch (const std::exception& error) {
            result.error = QString::fromUtf8(error.what());
        }
        // Queued to the window, which waits for this thread before it goes.
        QMetaObject::invokeMethod(this, [this, result] { FinishCharge(result); }, Qt::QueuedConnection);
    }));
    mChargeThread->start();
}

void TFormMain::FinishCharge(const ChargeResult& result)
{
    if (!mChargeThread)
        return; // stopped as the window closed
    mChargeThread->wait();
    mChargeThread.reset();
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
    if (!mChargeThread)
        return;
    mStopCharge->store(true);
    mChargeThread->wait(); // the request ends at its next progress call
    mChargeThread.reset();
    Button1->setEnabled(true);
}
