#pragma once

#include "platform/Folders.h"
#include "mail/core/SmtpClient.h"
#include "ui/UserMessageBox.h"

#include <QDialog>
#include <QImage>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class PasswordStore;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QThread;

// "Envio de QrCode via E-mail": sends the payment code and its QR picture to one
// recipient as an HTML e-mail. The settings live in Config.cfg in `folders.config`; the
// picture is written as "Qrcode.png" in `folders.data` when the window is shown.
class TFormSendMail : public QDialog {
    Q_OBJECT
public:
    TFormSendMail(const QString& code, const QImage& picture, const SettingsFolders& folders,
                  QWidget* parent = nullptr);
    // Settings and picture in one folder, as a portable copy keeps them.
    TFormSendMail(const QString& code, const QImage& picture, const std::filesystem::path& folder,
                  QWidget* parent = nullptr);
    ~TFormSendMail() override;

    void done(int result) override; // every way of closing ends here

    // User messages go to sink instead of a message box.
    void setMessageSink(UserMessageBox::Sink sink);

signals:
    // After the outcome's message box was dismissed.
    void sendFinished(bool delivered);

public slots:
    void btnSendMailClick();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void edLoginChange(const QString& login);
    void cbShowSenhaClick(bool checked);

private:
    void buildControls();
    void growToFont();
    // One entry of the window in Config.cfg: the field's text under key.
    struct StoredField {
        const char* key;
        QLineEdit* field;
    };
    std::vector<StoredField> storedFields() const;
    QWidget* buildDetailsPage();
    void FormShow();
    void FormClose();
    void HTMLEmailSend();
    // Shows how a send ended: delivered when there is no failure.
    void sendDone(const std::optional<QString>& failure);
    void LogEmail(const QString& msg);
    void setSending(bool sending);
    void showMessage(const QString& text);

    const QString mCode;
    const QImage mPicture;
    const SettingsFolders mFolders;
    const std::unique_ptr<PasswordStore> mPasswords;
    bool mShown = false;
    UserMessageBox mMessages{this};

    QTabWidget* pgEmail = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* edLogin = nullptr;
    QLineEdit* edSenha = nullptr;
    QLineEdit* edRemetente = nullptr;
    QLineEdit* edSMTP = nullptr;
    QLineEdit* edPorta = nullptr;
    QCheckBox* chkSSL = nullptr;
    QCheckBox* cbShowSenha = nullptr;
    QLineEdit* edReceipt = nullptr;
    QLineEdit* edAssunto = nullptr;
    QLineEdit* edImageQrCode = nullptr;
    QLineEdit* edCodigoQrCode = nullptr;
    QPushButton* btnSendMail = nullptr;
    QPlainTextEdit* mLogMemo = nullptr;
    QPlainTextEdit* memEmailMSG = nullptr;
    // Every control, in a scroll area that fills the window.
    QWidget* mClient = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* btnFechar = nullptr;

    SmtpClient* Smtp = nullptr;
    std::unique_ptr<QThread> mSendThread;
};
