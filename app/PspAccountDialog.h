#pragma once
// "Conta Pix (API)...": the merchant's account at the PSP whose API Pix confirms payments, kept
// in Config.cfg (its secrets protected), and "Testar conexão", which gets a token and reads the
// last hour's received Pix on a thread of its own, so the window never waits on the bank.
#include "app/BankRequest.h"

#include <QDialog>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
struct PspProfile;
struct StoredPspAccount;

class PspAccountDialog : public QDialog {
    Q_OBJECT
public:
    // The account stored in configFile; windowKey, the main window's key, is the receiving key
    // when that field is left empty.
    PspAccountDialog(std::filesystem::path configFile, const QString& windowKey, QWidget* parent = nullptr);
    ~PspAccountDialog() override;

    // Chooses a file to open: the chooser's caption and its filters (QFileDialog's form), the
    // file chosen or empty. The system's dialog unless tests set another.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QStringList& filters)>;
    void SetFileChooser(FileChooser chooser);

    // The account as the fields hold it.
    StoredPspAccount Account() const;

    // What the window should tell once the dialog is closed: the keyring was out of reach, or
    // Config.cfg cannot keep a character typed.
    const QStringList& Notices() const { return mNotices; }

    // A test under way is stopped first: closing never waits on the bank.
    void done(int result) override;

signals:
    // "Testar conexão" ended: what it says, and whether the connection worked.
    void TestFinished(const QString& text, bool worked);

private slots:
    void ShowPsp();
    void ShowCertificateKind();
    void TestConnection();
    void Save();

private:
    void CreateControls(const QString& windowKey);
    QLineEdit* AddField(QFormLayout* form, const QString& caption, const char* name);
    QLineEdit* AddFileField(QFormLayout* form, const QString& caption, const char* name, const QString& chooserCaption,
                            const QStringList& filters);
    void Load();
    const PspProfile* ChosenProfile() const;
    void ShowResult(const QString& text, bool problem);
    void FinishTest(const QString& text, bool worked);
    void StopTest();

    std::filesystem::path mConfigFile;
    QString mWindowKey;
    FileChooser mFileChooser;
    QStringList mNotices;
    bool mResultIsProblem = false;
    BankRequest mTest{this};

    QComboBox* cbPsp;
    QComboBox* cbAmbiente;
    QLineEdit* edPspApi;
    QLineEdit* edPspToken;
    QLineEdit* edClientId;
    QLineEdit* edClientSecret;
    QLineEdit* edCertificado;
    QLineEdit* edChaveCertificado;
    QLineEdit* edSenhaCertificado;
    QLineEdit* edCaPsp;
    QLineEdit* edChaveAplicativo;
    QLineEdit* edChaveRecebedora;
    QLabel* lbResultado;
    QPushButton* btnTestar;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
};
