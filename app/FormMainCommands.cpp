// The window's life and its commands: show, close, generate, validate, exit.
#include "app/TFormMain.h"

#include "app/ColorPicker.h"
#include "app/CurrencyEntryField.h"
#include "app/EditField.h"
#include "app/PaymentWatchPanel.h"
#include "app/PictureBox.h"
#include "app/RecipientDialog.h"
#include "entry/KeySelection.h"
#include "mail/window/TFormSendMail.h"
#include "picture/PixPosterText.h"
#include "pix/Amount.h"
#include "pix/PixPayload.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// Where the validate button points unless "UrlValidadorPix:" in Config.cfg says otherwise.
constexpr const char* kValidatorKey = "UrlValidadorPix:";
constexpr const char* kDefaultValidatorUrl = "https://pix.nascent.com.br/tools/pix-qr-decoder/";

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

void TFormMain::FormShow()
{
    qrsymbolColor->Select(Qt::black);
    qrBGColor->Select(Qt::white);
    {
        // Choosing the page here is not the user's choice: the key stays as loaded.
        const QSignalBlocker quiet(PagePix);
        PagePix->setCurrentIndex(0);
    }
    LoadConfig();
    // The page of the key in use, so that what the window shows is what the code holds.
    if (const int page = PageOfKey(); page >= 0) {
        const QSignalBlocker quiet(PagePix);
        PagePix->setCurrentIndex(page);
    }
    Reported([this] { TakeStoredAccount(); });
}

void TFormMain::FormClose()
{
    SaveConfig();
}

void TFormMain::Button1Click()
{
    if (mChavePix.isEmpty()) {
        ShowMessage(QStringLiteral("Chave PIX inválida."));
        PagePix->setFocus();
        return;
    }
    if (edValorPix->text().isEmpty()) {
        ShowMessage(QStringLiteral("Valor PIX inválido."));
        edValorPix->setFocus();
        return;
    }
    if (!KeyAccepted())
        return;
    if (edDescritivo->text().isEmpty()) {
        ShowMessage(QStringLiteral("Não é obrigatório mas não deixe este campo em branco !"));
        edDescritivo->setFocus();
    }
    if (ChargeMode()) {
        MakeCharge();
        return;
    }
    if (!GeraPix())
        return;
    // On screen, the code went out: recorded before the box waits for the user.
    HandedOut(Button1);
    // A code of amount zero carries no amount: the payer types it.
    if (parseAmount(edValorPix->text().toStdString(), mRegional) == Amount{})
        ShowMessage(QStringLiteral("Novo PIX criado com sucesso !\nValor livre: quem paga digita o valor."));
    else
        ShowMessage(QStringLiteral("Novo PIX criado com sucesso !"));
}

bool TFormMain::GeraPix()
{
    if (chkTxidAutomatico->isChecked())
        TakeFreshTxid();
    mQrCodePix = MontaPixRapido(edChavePixMonitor->text(), edDescritivo->text(), edValorPix->text(),
                                EdTEXID->text(), edPagador->text(), edCidade->text());
    if (mQrCodePix.isEmpty()) {
        ShowMessage(QStringLiteral("Pix inválido !"));
        return false;
    }
    mChargeTxid.clear();
    ShowCode(QString::fromStdString(CompletaPix(mQrCodePix.toStdString())));
    return true;
}

void TFormMain::ShowCode(const QString& code)
{
    // The payment awaited is that of the code it replaces.
    if (code.toStdString() != pnPagamento->Watched())
        pnPagamento->Stop();
    QrCodeImg->SetStretch(cbCheckBox->isChecked());
    mQrCodePix = code.chopped(4);
    mCRCPIX = code.right(4);
    EditResultPix->setText(code);
    EditResultPix->setCursorPosition(0);
    RenderQrCodeImage(EditResultPix->text());
    mCodeFields = CodeFields();
    ShowCodeState();
}

QStringList TFormMain::CodeFields() const
{
    return {edChavePixMonitor->text(), edDescritivo->text(), edValorPix->text(),
            EdTEXID->text(),           edPagador->text(),    edCidade->text()};
}

bool TFormMain::CodeIsOfFields() const
{
    return mCodeFields == CodeFields();
}

void TFormMain::ShowCodeState()
{
    const bool current = CodeIsOfFields();
    const QString notice = current ? QString() : QStringLiteral("Pressione >> para atualizar o código");
    // Disabled, the old code can be neither selected nor copied.
    EditResultPix->setEnabled(current);
    EditResultPix->setToolTip(notice);
    QrCodeImg->SetNotice(notice);
    QStringList description{PaymentSummary(EditResultPix->text().toStdString()), notice};
    description.removeAll(QString());
    QrCodeImg->setAccessibleDescription(description.join(QStringLiteral(". ")));
}

bool TFormMain::CodeOfFields()
{
    return CodeIsOfFields() || Regenerated();
}

bool TFormMain::Regenerated()
{
    if (!KeyAccepted())
        return false;
    GeraPix();
    return CodeIsOfFields();
}

QString TFormMain::MontaPixRapido(const QString& pmChave, const QString& pmDescritivo, const QString& pmValorPix,
                                  const QString& pmTXID, const QString& pmMerchant, const QString& pmCidade)
{
    if (pmChave.isEmpty()) {
        ShowMessage(fromUtf8(kMensagemChaveEmBranco));
        edChavePixMonitor->setFocus();
        return {};
    }
    return QString::fromStdString(::MontaPixRapido(pmChave.toStdString(), pmDescritivo.toStdString(),
                                                   pmValorPix.toStdString(), pmTXID.toStdString(),
                                                   pmMerchant.toStdString(), pmCidade.toStdString(), mRegional));
}

void TFormMain::btnValidarClick()
{
    const QString address = QString::fromStdString(ReadConfig().value(kValidatorKey, kDefaultValidatorUrl));
    const QUrl url(address, QUrl::StrictMode);
    // The address comes from a file anyone may edit: only a web page may be opened.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        ShowMessage(QStringLiteral("Endereço do site de validação inválido: ") + address);
        return;
    }
    if (mUrlOpener)
        mUrlOpener(url);
    else
        QDesktopServices::openUrl(url);
}

void TFormMain::Button3Click()
{
    ShowMessage(QStringLiteral("Dovrel - Gerador PIX\n"
                               "Feito pela equipe Dovrel\n"
                               "Autor: Equipe Dovrel\n"
                               "Contato: contato@dovrel.com.br"));
    close();
}

void TFormMain::Button4Click()
{
    // The e-mail window, modal, with the code of the fields; each message the server takes
    // hands the code out.
    if (!CodeOfFields())
        return;
    TFormSendMail window(EditResultPix->text(), QrCodeImg->Picture(), mSettingsFolders, this);
    connect(&window, &TFormSendMail::sendFinished, this, [this](bool delivered) {
        if (delivered)
            HandedOut(Button4);
    });
    window.exec();
}

int TFormMain::RunDialog(QDialog& dialog)
{
    return mDialogRunner ? mDialogRunner(dialog) : dialog.exec();
}

void TFormMain::EditRecipient()
{
    RunRecipientDialog(RecipientDialog::Occasion::Asked);
}

void TFormMain::OfferRecipient()
{
    if (mRecipientOffered || mRecipientAskNoMore || !RecipientIsSample())
        return;
    mRecipientOffered = true;
    RunRecipientDialog(RecipientDialog::Occasion::Offered);
}

void TFormMain::RunRecipientDialog(RecipientDialog::Occasion occasion)
{
    RecipientDialog dialog({edPagador->text(), edCidade->text(), edDescritivo->text()},
                           int(TrimBlanksAndControls(mChavePix.toStdString()).size()), occasion, this);
    const int answer = RunDialog(dialog);
    // Kept however the dialog was closed, Esc included.
    if (dialog.AskNoMore())
        mRecipientAskNoMore = true;
    if (answer != QDialog::Accepted)
        return;
    const RecipientDialog::Recipient values = dialog.Values();
    edPagador->setText(values.name);
    edCidade->setText(values.city);
    edDescritivo->setText(values.description);
    ShowRemaining(plMarchant, kPagadorRule, edPagador);
    ShowRemaining(plCidade, kCidadeRule, edCidade);
    edDescritivoExit();
    GeraPix();
}
