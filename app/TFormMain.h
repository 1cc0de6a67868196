#pragma once

#include "app/BankRequest.h"
#include "app/RecipientDialog.h"
#include "config/ConfigFile.h"
#include "entry/FieldLimits.h"
#include "pix/RegionalSettings.h"
#include "platform/Folders.h"
#include "psp/PspAccount.h"
#include "ui/UserMessageBox.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ColorPicker;
class HandOutLog;
class QAbstractButton;
class CurrencyEntryField;
class QDialog;
class EditField;
class MaskedEdit;
class PaymentWatchPanel;
class PictureBox;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RemainingPanel;

inline constexpr const char* kApplicationTitle = "Dovrel";
// The sample e-mail address the e-mail page and the key start with.
inline constexpr const char* kPlaceholderEmail = "fulano@exemplo.com.br";

// The main window: key pages, the payment code's fields, the QR picture and the commands.
class TFormMain : public QWidget {
    Q_OBJECT
public:
    // Config.cfg and the history live in folders.config, Qrcode.png in folders.data.
    explicit TFormMain(SettingsFolders folders = settingsFolders(kApplicationTitle),
                       RegionalSettings regional = RegionalSettings::fromSystem(), QWidget* parent = nullptr);
    // Both in one folder, as a portable copy keeps them.
    explicit TFormMain(const std::filesystem::path& settingsFolder,
                       RegionalSettings regional = RegionalSettings::fromSystem(), QWidget* parent = nullptr);
    ~TFormMain() override;

    // The window's messages go to sink instead of a message box.
    void SetMessageSink(UserMessageBox::Sink sink);

    // The window's yes-or-no questions go to sink instead of a message box.
    void SetQuestionSink(UserMessageBox::QuestionSink sink);

    // Runs the window's own modal dialogs ("Dados do recebedor...", "Histórico...", "Conta Pix
    // (API)..."); exec() unless set.
    using DialogRunner = std::function<int(QDialog& dialog)>;
    void SetDialogRunner(DialogRunner runner);

    // Opens a web page in the user's browser unless another opener is set.
    using UrlOpener = std::function<void(const QUrl& address)>;
    void SetUrlOpener(UrlOpener opener);

    // The API Pix account whose received Pix tell when a code handed out is paid: each code
    // then goes out awaiting its payment, which the panel under the code waits for; a wait
    // under way goes on with the account it began with. None: codes are only handed out, and
    // the wait ends.
    void SetPaymentAccount(std::optional<PspAccount> account);

    std::filesystem::path ConfigPath() const;
    // One reading of Config.cfg; a file that cannot be read is reported in a message box.
    StoredConfig ReadConfig();
    // The picture file in the data folder, written by the save command and the e-mail window.
    std::filesystem::path QrCodePicturePath() const;
    // Writes the current QR picture (natural size) as PNG through a temporary file
    // beside the target; nothing without a picture. Throws std::runtime_error when
    // the file cannot be written, leaving the old file as it was.
    void SaveQrCodePicture() const;

    // The key as last taken (saved as "edChavePix:"), and the last generated payload
    // (without its CRC) and CRC.
    const QString& ChavePix() const { return mChavePix; }
    const QString& QrCodePix() const { return mQrCodePix; }
    const QString& CRCPix() const { return mCRCPIX; }

    // One of the window's entries in Config.cfg: its key, its default and its field.
    struct FieldSetting;

public slots:
    // "Dados do recebedor...": edits the merchant's name, city and the description.
    void EditRecipient();
    // Offers "Dados do recebedor..." once a run while the name and the city are still the
    // sample values, unless the user chose not to be asked again.
    void OfferRecipient();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void FormShow();
    void FormClose();
    void Button1Click();
    void btnValidarClick();
    void Button3Click();
    void Button4Click();

    void btrnCopyQrCodeCodeClick();
    void btrnCopyQrCodeImgClick();
    void btnSalvarQrCodeClick();
    void btnHistoricoClick();
    void btnContaPixClick();
    void chkTxidAutomaticoClick(bool checked);

    void PagePixChange();
    void edEmailExit();
    void edTelefoneExit();
    void edCPFExit();
    void edCnpjExit();
    void edChaveAleatoriaExit();
    void edDescritivoExit();

private:
    // Makes the code of the fields, silently, with a fresh identifier under "Automático".
    // False, the reason told, when no code was made.
    bool GeraPix();
    // Puts code on screen, as text and picture, as the code of the fields.
    void ShowCode(const QString& code);
    // With "Cobrança pelo banco (QR dinâmico)" checked and an account: ">>" asks the bank for
    // a charge (FormMainCharge.cpp) instead of making a static code.
    bool ChargeMode() const;
    // Asks for a charge of the fields' amount and description on a thread of its own.
    void MakeCharge();
    struct ChargeResult;
    // On the window's thread: the charge's code shown, recorded and followed, or the error told.
    void FinishCharge(const ChargeResult& result);
    // Aborts the charge's request under way and lets its thread end.
    void StopCharge();
    // Puts a fresh identifier, one the history never handed out, into the field.
    void TakeFreshTxid();
    // The texts the code is made of: key, description, amount, identifier, name, city.
    QStringList CodeFields() const;
    // Whether the code on screen was made of the fields as they are.
    bool CodeIsOfFields() const;
    // Greys the code and the picture while they are not the code of the fields.
    void ShowCodeState();
    // Run before a command hands the code out: generates unless the code on screen is
    // that of the fields. False when it still is not (the reason was told, or the user
    // chose not to generate).
    bool CodeOfFields();
    // Generates silently after the key check; false when the code on screen is then
    // not that of the fields.
    bool Regenerated();
    // Every command that hands the code out ends here, once the code went out: the history
    // keeps the code on screen with the command's caption, and the status line says what
    // the user must know about the history, or nothing.
    void HandedOut(const QString& command);
    void HandedOut(const QAbstractButton* command);
    void ShowHistoryStatus(const QString& text);
    // Places the payment's panel and the history's status line below the buttons, the client
    // growing to hold them.
    void PlaceLowerLines();
    // Takes the code off the screen once it can no longer be paid (its charge expired).
    void WithdrawCode();
    // The account "Conta Pix (API)..." keeps, for the waits and charges (none when no PSP is
    // chosen or it is not complete, which is told); once a run, a client certificate that ended
    // or ends within kCertificateWarningPeriod is told too.
    void TakeStoredAccount();
    QString MontaPixRapido(const QString& pmChave, const QString& pmDescritivo, const QString& pmValorPix,
                           const QString& pmTXID, const QString& pmMerchant, const QString& pmCidade);
    void RenderQrCodeImage(const QString& mText);
    void CalcChaveLivre(const QString& Chave, const QString& Livre);
    void LoadConfig();
    void SaveConfig();
    // Whether the name and the city are the sample values a first start brings.
    bool RecipientIsSample() const;
    void RunRecipientDialog(RecipientDialog::Occasion occasion);
    // Runs one of the window's modal dialogs through the runner set, else exec().
    int RunDialog(QDialog& dialog);

    // Entry rules: each gets a typed character before it takes effect and returns
    // what the field takes (a null character drops the key).
    QChar edCidadeKeyPress(QChar Key);
    QChar edPagadorKeyPress(QChar Key);
    QChar EdTEXIDKeyPress(QChar Key);
    QChar edDescritivoKeyPress(QChar Key);
    QChar edValorPixKeyPress(QChar Key);

    std::vector<FieldSetting> FieldSettings();
    void CreateControls();
    void ConnectHandlers();
    void CreatePosterMenu();
    void ShowMessage(const QString& text);
    // Runs a handler; an error it raises is reported with its text and the window goes on.
    // Returns false when it reported an error.
    template <typename Handler>
    bool Reported(Handler&& handler);
    // One key page: its tab, the field that takes the key, the key it gives (FormMainKeys.cpp).
    struct KeyPage;
    static std::span<const KeyPage> KeyPages();
    void CreateKeyPages();
    void ConnectKeyPages();
    QString KeyOfPage(int index) const;
    void KeyFieldExit(const EditField* field);
    // The page whose field gives the key in use, else the page of the key's kind; -1 for none.
    int PageOfKey() const;
    // False when the key in use has no valid form and the user chose not to generate.
    bool KeyAccepted();
    void TakeKey(const QString& key);
    QChar LimitLength(EditField* field, RemainingPanel* panel, LengthRule rule, QChar Key);
    static void ShowRemaining(RemainingPanel* panel, LengthRule rule, const QLineEdit* field);

    SettingsFolders mSettingsFolders;
    RegionalSettings mRegional;
    std::unique_ptr<HandOutLog> mHandOutLog;
    std::optional<PspAccount> mPaymentAccount;
    UserMessageBox mMessages{this};
    UrlOpener mUrlOpener;
    DialogRunner mDialogRunner;
    bool mRecipientOffered = false;
    // "Não perguntar de novo" was checked, in this run or an earlier one.
    bool mRecipientAskNoMore = false;
    bool mCertificateTold = false;

    // State the handlers keep.
    QString mChavePix;
    QString mQrCodePix;
    QString mCRCPIX;
    // The bank's charge whose dynamic code is on screen; empty for a static code.
    std::string mChargeTxid;
    BankRequest mChargeRequest{this};
    // What the code on screen was made of; empty before the first code.
    QStringList mCodeFields;
    int mTextoLivre = 0;
    int mTamChave = 0;

    // Holds every control at its designed place, in a scroll area that fills the window.
    QWidget* mClient;
    // Controls, each also found by its name (findChild).
    QTabWidget* PagePix;
    std::vector<EditField*> mKeyFields; // the key pages' fields, by page
    EditField* edEmail;
    MaskedEdit* edTelefone;
    MaskedEdit* edCPF;
    MaskedEdit* edCnpj;
    EditField* edChaveAleatoria;
    EditField* edChavePixMonitor;
    CurrencyEntryField* edValorPix;
    EditField* edDescritivo;
    RemainingPanel* plTextoLivre;
    EditField* edPagador;
    RemainingPanel* plMarchant;
    EditField* EdTEXID;
    RemainingPanel* plTXID;
    QCheckBox* chkTxidAutomatico;
    EditField* edCidade;
    RemainingPanel* plCidade;
    QFrame* Panel1;
    PictureBox* QrCodeImg;
    QPushButton* Button1;
    QPushButton* btnRecebedor;
    QPushButton* btnHistorico;
    QPushButton* btnContaPix;
    ColorPicker* qrsymbolColor;
    ColorPicker* qrBGColor;
    QCheckBox* cbCheckBox;
    QCheckBox* chkCobranca;
    EditField* EditResultPix;
    QPushButton* btnSalvarQrCode;
    QPushButton* btrnCopyQrCodeCode;
    QPushButton* btrnCopyQrCodeImg;
    QPushButton* btnValidar;
    QPushButton* Button4;
    QPushButton* Button3;
    // The wait for the code's payment, below the buttons; hidden without an account.
    PaymentWatchPanel* pnPagamento;
    // What the user must know about the history, below the payment; hidden when nothing.
    QLabel* lbSituacaoHistorico;
};

template <typename Handler>
bool TFormMain::Reported(Handler&& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ShowMessage(QString::fromUtf8(error.what()));
        return false;
    }
}
