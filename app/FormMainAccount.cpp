// The window's side of the payment account: "Conta Pix (API)...", the stored account taken for
// the waits and charges, and the client certificate's end told once.
#include "app/TFormMain.h"

#include "account/StoredPspAccount.h"
#include "app/PspAccountDialog.h"
#include "net/CertificateExpiry.h"
#include "psp/PspError.h"

#include <utility>

void TFormMain::btnContaPixClick()
{
    PspAccountDialog dialog(ConfigPath(), mChavePix, this);
    RunDialog(dialog);
    for (const QString& notice : dialog.Notices())
        ShowMessage(notice);
    TakeStoredAccount();
}

void TFormMain::TakeStoredAccount()
{
    // A file that cannot be read was told by LoadConfig.
    const StoredConfig reading = StoredConfig::read(ConfigPath());
    if (!PspAccountStore::pspChosen(reading)) {
        SetPaymentAccount(std::nullopt);
        return;
    }
    PspAccountStore store(ConfigPath());
    const StoredPspAccount stored = store.load(reading);
    for (const std::string& notice : store.takeNotices())
        ShowMessage(QString::fromStdString(notice));
    std::optional<PspAccount> account;
    try {
        account = storedPspAccount(stored, mChavePix.toStdString());
    } catch (const PspError& error) {
        ShowMessage(QString::fromUtf8(error.what()));
    }
    SetPaymentAccount(std::move(account));

    if (std::exchange(mCertificateTold, true))
        return;
    const std::optional<ClientCertificate> certificate = storedClientCertificate(stored);
    if (!certificate)
        return;
    if (const auto warning = certificateExpiryWarning(certificateValidUntil(*certificate), std::chrono::system_clock::now()))
        ShowMessage(QString::fromStdString(*warning));
}
