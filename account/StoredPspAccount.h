#pragma once
// The merchant's account at a PSP as "Conta Pix (API)..." keeps it in Config.cfg, for the
// window and for dovrel-cli. The client secret and the certificate's password are kept only
// in protected form, as the e-mail password is: in the desktop's keyring where one runs,
// otherwise sealed for the user in Config.cfg. Texts are UTF-8.

#include "config/ConfigFile.h"
#include "psp/PspAccount.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct StoredPspAccount {
    std::string pspId = {};                 // a row of kPspProfiles; empty: no PSP chosen
    bool sandbox = false;                   // the PSP's homologation environment
    std::string baseUrl = {};               // "Outro" only: the API's and the token's addresses
    std::string tokenUrl = {};
    std::string clientId = {};
    std::string clientSecret = {};
    std::string certificateFile = {};       // .p12/.pfx, or .pem/.crt
    std::string certificateKeyFile = {};    // a PEM certificate's key, when in a file of its own
    std::string certificatePassword = {};
    std::string caFile = {};                // a private CA the PSP's server is trusted by; empty: the system's
    std::string appKey = {};                // for a PSP that wants one (ExtraFrom::AppKey)
    std::string pixKey = {};                // empty: the main window's key

    bool operator==(const StoredPspAccount&) const = default;
};

// The main window's key in Config.cfg, which charges go to unless the account names another.
inline constexpr const char* kWindowPixKeyEntry = "edChavePix:";

// The client certificate the account names; none when it names no file.
std::optional<ClientCertificate> storedClientCertificate(const StoredPspAccount& stored);

// The account a request needs, through resolvedAccount(): none when no PSP is chosen. The
// receiving key is windowKey when the account leaves it empty. Throws PspError(Settings)
// saying what to fill in when the account is not complete.
std::optional<PspAccount> storedPspAccount(const StoredPspAccount& stored, const std::string& windowKey);

// The account's entries in the Config.cfg at configFile, and its two secrets where they are kept.
class PspAccountStore {
public:
    explicit PspAccountStore(std::filesystem::path configFile);
    ~PspAccountStore();
    PspAccountStore(const PspAccountStore&) = delete;
    PspAccountStore& operator=(const PspAccountStore&) = delete;

    // The account as stored reading holds it (a reading of this store's file), its secrets
    // opened; with no PSP chosen, the secrets are not looked for.
    StoredPspAccount load(const StoredConfig& reading);
    // One reading of the file, then load(); an unreadable file is a std::runtime_error
    // with its "error: ..." line.
    StoredPspAccount load();

    // Whether reading names a PSP: without one, no secret is looked for.
    static bool pspChosen(const StoredConfig& reading);
    // storedPspAccount() of what reading holds, the window's key from it too; none, without
    // asking the keyring, when no PSP is chosen.
    std::optional<PspAccount> account(const StoredConfig& reading);

    // Stores account, the rest of Config.cfg as it was. A secret that cannot be protected keeps
    // its old value while the other entries are written. Throws std::runtime_error saying what
    // was not stored: that secret, or the file.
    void save(const StoredPspAccount& account);

    // What the user should know after a load or a save: the keyring was not reachable and a
    // secret was sealed in Config.cfg instead; Config.cfg cannot keep a character typed. Taken once.
    std::vector<std::string> takeNotices();

private:
    struct Secret;
    std::filesystem::path mFile;
    std::vector<std::string> mNotices;
    std::vector<Secret> mSecrets;
};
