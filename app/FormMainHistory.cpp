// The window's side of the history: the one place a code going out is recorded, the status
// line that says what the user must know of the history, the identifier drawn afresh under
// "Automático", and "Histórico...".
#include "app/TFormMain.h"

#include "app/EditField.h"
#include "app/HistoryDialog.h"
#include "app/RemainingPanel.h"
#include "history/HandOutLog.h"
#include "ui/ReadOnlyField.h"

#include <QAbstractButton>
#include <QCheckBox>

void TFormMain::HandedOut(const QString& command)
{
    // Never stops the sale: what went wrong is told in the status line, and the next
    // hand-out recorded clears it.
    const auto notice = mHandOutLog->record(EditResultPix->text().toStdString(), command.toStdString());
    ShowHistoryStatus(notice ? QString::fromStdString(*notice) : QString());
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
