/*
 * Moves the account between Config.cfg and a StoredPspAccount by walking one table, kEntries,
 * which pairs a key with its field. Plain entries pass as text; those with an unsaved sentence go
 * through a PasswordStore in mSecrets, built once in table order. After loading, the free
 * functions turn the fields into the PspAccount a request takes. Saving gathers the entries first
 * and writes them in one call. What the stores report on the way collects in mNotices until
 * takeNotices() empties it.
 */
#include "account/StoredPspAccount.h"

#include "config/LostCharacters.h"
#include "history/History.h"
#include "secrets/PasswordProtection.h"
#include "secrets/PasswordStore.h"

#include <QString>

#include <stdexcept>
#include <utility>

namespace {

// One entry of the account in Config.cfg, in the order a new file keeps.
struct Entry {
    const char* key;
    std::string StoredPspAccount::*field;
    const char* name;              // the field as the window names it, for the notices
    // Being non-null is what marks an entry as secret: the constructor, load() and save() branch
    // on it. An entry left null here is written in clear text.
    const char* unsaved = nullptr; // a secret, kept only in protected form: what a failure says
};

// The PSP's entry must stay first, since pspChosen() and save() reach it as kEntries[0]. The order
// of the secrets here also fixes that of mSecrets.
constexpr Entry kEntries[] = {
    {"cbPsp:", &StoredPspAccount::pspId, "PSP"},
    {"edPspApi:", &StoredPspAccount::baseUrl, "Endereço da API"},
    {"edPspToken:", &StoredPspAccount::tokenUrl, "Endereço do token"},
    {"edClientId:", &StoredPspAccount::clientId, "Client ID"},
    {"edClientSecret:", &StoredPspAccount::clientSecret, "Client secret", "O client secret não foi salvo"},
    {"edCertificado:", &StoredPspAccount::certificateFile, "Certificado do cliente"},
    {"edChaveCertificado:", &StoredPspAccount::certificateKeyFile, "Chave do certificado"},
    {"edSenhaCertificado:", &StoredPspAccount::certificatePassword, "Senha do certificado", "A senha do certificado não foi salva"},
    {"edCaPsp:", &StoredPspAccount::caFile, "Arquivo de CA"},
    {"edChaveAplicativo:", &StoredPspAccount::appKey, "Chave de aplicativo"},
    {"edChaveRecebedora:", &StoredPspAccount::pixKey, "Chave Pix recebedora"},
};

// Production or the PSP's homologation environment, by word.
constexpr const char* kEnvironmentEntry = "cbAmbiente:";
constexpr const char* kProduction = "producao";
constexpr const char* kSandbox = "homologacao";

// The keyring's service for Dovrel's secrets; each secret is named by its entry.
constexpr const char* kKeyringService = "Dovrel";

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

struct PspAccountStore::Secret {
    const Entry* entry;
    PasswordStore store;
};

std::optional<ClientCertificate> storedClientCertificate(const StoredPspAccount& stored)
{
    if (stored.certificateFile.empty())
        return std::nullopt;
    return clientCertificateIn(stored.certificateFile, stored.certificateKeyFile, stored.certificatePassword);
}

std::optional<PspAccount> storedPspAccount(const StoredPspAccount& stored, const std::string& windowKey)
{
    if (stored.pspId.empty())
        return std::nullopt;
    PspAccount account;
    account.pspId = stored.pspId;
    account.sandbox = stored.sandbox;
    account.baseUrl = stored.baseUrl;
    account.tokenUrl = stored.tokenUrl;
    account.clientId = stored.clientId;
    account.clientSecret = stored.clientSecret;
    account.appKey = stored.appKey;
    account.pixKey = stored.pixKey.empty() ? windowKey : stored.pixKey;
    account.tls.caFile = stored.caFile;
    account.tls.clientCertificate = storedClientCertificate(stored);
    return resolvedAccount(std::move(account));
}

PspAccountStore::PspAccountStore(std::filesystem::path configFile) : mFile(std::move(configFile))
{
    // A Secret points at its entry without copying it, which holds because kEntries has static
    // storage.
    for (const Entry& entry : kEntries)
        if (entry.unsaved)
            mSecrets.push_back({&entry, PasswordStore(QString::fromLatin1(kKeyringService), QString::fromLatin1(entry.key))});
}

// Defaulted here, where Secret is complete: the vector's elements could not be destroyed from the
// header's forward declaration.
PspAccountStore::~PspAccountStore() = default;

StoredPspAccount PspAccountStore::load(const StoredConfig& reading)
{
    StoredPspAccount account;
    for (const Entry& entry : kEntries)
        if (!entry.unsaved)
            account.*entry.field = reading.value(entry.key, "");
    // Only the exact word homologacao gives the sandbox; a missing entry or another spelling, such
    // as Homologacao, reads as production.
    account.sandbox = reading.value(kEnvironmentEntry, kProduction) == kSandbox;
    for (Secret& secret : mSecrets) {
        // The store is asked even when the file lacks the entry; it then gets an empty text.
        account.*secret.entry->field = utf8(secret.store.load(fromUtf8(reading.value(secret.entry->key, ""))));
        if (const auto message = secret.store.takeMessage())
            mNotices.push_back(utf8(*message));
    }
    return account;
}

StoredPspAccount PspAccountStore::load()
{
    const StoredConfig reading = StoredConfig::read(mFile);
    if (const auto& error = reading.readError())
        throw std::runtime_error(*error);
    return load(reading);
}

bool PspAccountStore::pspChosen(const StoredConfig& reading)
{
    return !reading.value(kEntries[0].key, "").empty();
}

std::optional<PspAccount> PspAccountStore::account(const StoredConfig& reading)
{
    if (!pspChosen(reading))
        return std::nullopt;
    return storedPspAccount(load(reading), reading.value(kWindowPixKeyEntry, ""));
}

void PspAccountStore::save(const StoredPspAccount& account)
{
    std::vector<ConfigEntry> entries;
    std::vector<FieldText> texts;
    std::string unsaved;
    // Walks mSecrets in step with the table. It must advance once per secret entry, kept or not,
    // or the certificate's password would go to the client secret's store.
    auto secret = mSecrets.begin();
    for (const Entry& entry : kEntries) {
        const std::string& value = account.*entry.field;
        if (!entry.unsaved) {
            entries.push_back({entry.key, value});
            texts.push_back({entry.name, value});
        } else {
            // Never the clear text; without a key the earlier stored value stays.
            const std::optional<QString> kept = (secret++)->store.save(fromUtf8(value));
            if (kept)
                entries.push_back({entry.key, utf8(*kept)});
            else
                unsaved.append(unsaved.empty() ? "" : " ")
                    .append(entry.unsaved)
                    .append(": não foi possível criar a chave de proteção (" + utf8(passwordKeyFile()) + ").");
        }
        // Puts the environment right after the PSP, so the entries run cbPsp:, cbAmbiente:,
        // edPspApi: and on.
        if (&entry == &kEntries[0])
            entries.push_back({kEnvironmentEntry, account.sandbox ? kSandbox : kProduction});
    }
    for (Secret& each : mSecrets)
        if (const auto message = each.store.takeMessage())
            mNotices.push_back(utf8(*message));
    // A failure here comes after the secrets went through their stores; the notices gathered above
    // still wait for takeNotices().
    if (!writeConfigEntries(mFile, entries))
        throw std::runtime_error("Não foi possível gravar " + shownPath(mFile) + ": o arquivo ou a sua pasta não aceitam gravação.");
    if (const auto warning = lostCharactersWarning(texts))
        mNotices.push_back(*warning);
    // Thrown last, when the file is written and the notices are stored, so a caller can still take
    // them after the exception. With both secrets refused, the text holds both sentences, parted
    // by a space.
    if (!unsaved.empty())
        throw std::runtime_error(unsaved);
}

std::vector<std::string> PspAccountStore::takeNotices()
{
    return std::exchange(mNotices, {});
}
