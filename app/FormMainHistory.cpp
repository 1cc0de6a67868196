// The window's side of the history: the one place a code going out is recorded and its
// payment awaited, the status line that says what the user must know of the history, the
// identifier drawn afresh under "Automático", and "Histórico...".
#include "app/TFormMain.h"

#include "app/EditField.h"
#include "app/HistoryDialog.h"
#include "app/PaymentWatchPanel.h"
#include "app/PictureBox.h"
#include "app/RemainingPanel.h"
#include "history/HandOutLog.h"
#include "psp/PaymentReading.h"
#include "ui/ReadOnlyField.h"

#include <QAbstractButton>
#include <QCheckBox>

void TFormMain::HandedOut(const QString& command)
{
    // Never stops the sale: what went wrong is told in the status line, and the next
    // hand-out recorded clears it.
    const std::string code = EditResultPix->text().toStdString();
    const auto notice = mHandOutLog->record(code, command.toStdString(), mPaymentAccount.has_value(), mChargeTxid);
    ShowHistoryStatus(notice ? QString::fromStdString(*notice) : QString());
    // The same code handed out again is still the one awaited: a dynamic code by its charge.
    const std::string& awaited = mChargeTxid.empty() ? code : mChargeTxid;
    if (!mPaymentAccount || (pnPagamento->Waiting() && pnPagamento->Watched() == awaited))
        return;
    if (mChargeTxid.empty())
        pnPagamento->WatchCode(*mPaymentAccount, mHandOutLog->file(), code, utcMillisecondsNow());
    else
        pnPagamento->WatchCharge(*mPaymentAccount, mHandOutLog->file(), mChargeTxid);
}

void TFormMain::SetPaymentAccount(std::optional<PspAccount> account)
{
    mPaymentAccount = std::move(account);
    // Only the bank makes charges.
    chkCobranca->setEnabled(mPaymentAccount.has_value());
    if (!mPaymentAccount) {
        StopCharge();
        pnPagamento->Stop();
    }
}

void TFormMain::WithdrawCode()
{
    EditResultPix->clear();
    QrCodeImg->SetPicture({});
    mQrCodePix.clear();
    mCRCPIX.clear();
    mChargeTxid.clear();
    // No code on screen is that of the fields: the next command makes one.
    mCodeFields.clear();
    ShowCodeState();
}

void TFormMain::HandedOut(const QAbstractButton* command)
{
    // The command's word is its caption, without the mark of its Alt letter.
    HandedOut(command->text().remove(QLatin1Char('&')));
}

void TFormMain::TakeFreshTxid()
{
    EdTEXID->setText(QString::fromStdString(mHandOutLog->freshTxid()));
    EdTEXID->SetFontColor(kNormalColor); // far below the red of kTxidRule
    ShowRemaining(plTXID, kTxidRule, EdTEXID);
}

void TFormMain::chkTxidAutomaticoClick(bool checked)
{
    // Filled by the window, the field is read like the other read-only ones, and Tab passes it by.
    setFieldReadOnly(EdTEXID, checked);
    EdTEXID->setFocusPolicy(checked ? Qt::ClickFocus : Qt::StrongFocus);
}

void TFormMain::btnHistoricoClick()
{
    HistoryDialog dialog(*mHandOutLog, this);
    RunDialog(dialog);
}
