// The window's side of the payment account: "Conta Pix (API)..." and the client certificate's
// end told at start.
#include "app/TFormMain.h"

#include "account/StoredPspAccount.h"
#include "app/PspAccountDialog.h"
#include "net/CertificateExpiry.h"

#include <utility>

void TFormMain::btnContaPixClick()
{
    PspAccountDialog dialog(ConfigPath(), mChavePix, this);
    RunDialog(dialog);
    for (const QString& notice : dialog.Notices())
        ShowMessage(notice);
}

void TFormMain::TellCertificateExpiry()
{
    if (std::exchange(mCertificateTold, true))
        return;
    // A file that cannot be read was told by LoadConfig.
    const StoredConfig reading = StoredConfig::read(ConfigPath());
    if (!PspAccountStore::pspChosen(reading))
        return;
    PspAccountStore store(ConfigPath());
    const std::optional<ClientCertificate> certificate = storedClientCertificate(store.load(reading));
    for (const std::string& notice : store.takeNotices())
        ShowMessage(QString::fromStdString(notice));
    if (!certificate)
        return;
    if (const auto warning = certificateExpiryWarning(certificateValidUntil(*certificate), std::chrono::system_clock::now()))
        ShowMessage(QString::fromStdString(*warning));
}
