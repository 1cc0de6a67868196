// Windows offers this program no keyring it uses: the password's protected form in Config.cfg,
// bound to the user by the system's data protection, is where it is kept.
#include "secrets/Keyring.h"

bool keyringRunning()
{
    return false;
}

KeyringAnswer readFromKeyring(const QString&, const QString&, std::chrono::milliseconds)
{
    return {KeyringOutcome::NoService, {}};
}

KeyringAnswer writeToKeyring(const QString&, const QString&, const QString&, std::chrono::milliseconds)
{
    return {KeyringOutcome::NoService, {}};
}
