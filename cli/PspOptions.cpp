/*
 * Turns command-line options into a PSP account, and payments into lines or JSON. An account comes
 * from one of two sources: with --psp it is built from the options alone, without it storedAccount
 * reads the one in the configuration file. The functions that read the configuration find it
 * through cliConfigFile, so they agree on which file counts. On the output side, paymentJson
 * extends the object paymentJsonWithoutCode makes, which keeps their common fields the same.
 */
#include "cli/PspOptions.h"

#include "account/StoredPspAccount.h"
#include "history/PaymentText.h"
#include "pix/RegionalSettings.h"
#include "platform/Folders.h"
#include "psp/PspError.h"
#include "report/JsonText.h"
#include "report/TerminalText.h"

#include <QCoreApplication>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>

namespace {

constexpr auto kAccountOptions = std::to_array<OptionSpec>({
    {"psp", "PSP", "efi, inter, sicoob, bb, itau, ou o endereço da API (https://.../v2)"},
    {"token-url", "URL", "endereço do token, com --psp URL"},
    {"sandbox", "", "usa o ambiente de homologação do PSP"},
    {"client-id", "ID", "client ID da conta"},
    {"client-secret-file", "ARQUIVO", "arquivo com o client secret"},
    {"certificate", "ARQUIVO", "certificado do cliente: .p12/.pfx, ou PEM com o certificado (e a chave)"},
    {"certificate-key", "ARQUIVO", "chave do certificado PEM, quando fora dele"},
    {"certificate-password-file", "ARQUIVO", "arquivo com a senha do certificado ou da chave"},
    {"cafile", "ARQUIVO", "confia nestas autoridades em vez das do sistema"},
    {"app-key", "CHAVE", "chave do aplicativo, para o PSP que a pede (bb)"},
    {"pix-key", "CHAVE", "chave Pix que recebe as cobranças"},
});

// The longest secret file read: a secret is a line, not a document.
constexpr std::size_t kLongestSecret = 4096;

// The secret in the file option name names, without the line break that ends it.
std::string secretFile(const ParsedOptions& options, std::string_view name)
{
    // Without the option the secret is empty, the same result as an empty file gives.
    const std::optional<std::string> file = options.value(name);
    if (!file)
        return {};
    std::ifstream input(std::filesystem::u8path(*file), std::ios::binary);
    // One byte more than the limit is asked for: a count of 4097 proves the file too long without
    // reading the rest of it.
    std::string secret(kLongestSecret + 1, '\0');
    input.read(secret.data(), static_cast<std::streamsize>(secret.size()));
    // A file shorter than the buffer sets both eofbit and failbit, which is the normal case here.
    // Failure without end of file, as when the file did not open, is the error.
    if (input.bad() || (!input.eof() && !input))
        throw UsageError("não foi possível ler o arquivo de --" + std::string(name) + ": " + *file);
    // The buffer was filled with zero bytes to its full size; gcount cuts it to what was really
    // read.
    secret.resize(static_cast<std::size_t>(input.gcount()));
    if (secret.size() > kLongestSecret)
        throw UsageError("o arquivo de --" + std::string(name) + " é longo demais para um segredo");
    // Takes off every trailing CR and LF, so "abc\r\n" gives "abc". Spaces stay, as they may
    // belong to the secret. The length check above has already counted the line breaks.
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
        secret.pop_back();
    return secret;
}

// The account "Conta Pix (API)..." stored, its secrets from the keyring where they are kept.
std::optional<PspAccount> storedAccount(std::ostream& err)
{
    const StoredConfig reading = StoredConfig::read(cliConfigFile());
    // An unreadable file must fail here, or it could pass for one in which no PSP is chosen.
    if (const auto& error = reading.readError())
        throw std::runtime_error(*error);
    // Decided from the file alone, so without a chosen PSP no application is created and no
    // account is asked of the store.
    if (!PspAccountStore::pspChosen(reading))
        return std::nullopt;
    // The keyring is reached over D-Bus, which wants an application.
    std::optional<QCoreApplication> application;
    // Static because QCoreApplication keeps a reference to argc. The application itself is
    // declared before the store, so it outlives it.
    static int argc = 1;
    static char name[] = "dovrel-cli";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);
    PspAccountStore store(cliConfigFile());
    std::optional<PspAccount> account = store.account(reading);
    // Notices go to err, which keeps them out of a command's own output.
    for (const std::string& notice : store.takeNotices())
        err << "dovrel-cli: " << notice << '\n';
    return account;
}

std::optional<std::string> optionalText(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional(text);
}

} // namespace

std::vector<OptionSpec> withPspOptions(std::span<const OptionSpec> own)
{
    std::vector<OptionSpec> all(own.begin(), own.end());
    all.insert(all.end(), kAccountOptions.begin(), kAccountOptions.end());
    return all;
}

std::filesystem::path cliConfigFile()
{
    // An empty DOVREL_CONFIG counts as unset.
    if (const char* file = std::getenv("DOVREL_CONFIG"); file && *file)
        return std::filesystem::u8path(file);
    return settingsFolders("Dovrel").config / kConfigFileName;
}

bool cliPspAccountChosen(const ParsedOptions& options)
{
    // With --psp the file is not read at all. Unlike storedAccount, this does not look at the read
    // error.
    return options.has("psp") || PspAccountStore::pspChosen(StoredConfig::read(cliConfigFile()));
}

std::optional<PspAccount> cliPspAccount(const ParsedOptions& options, std::ostream& err)
{
    const std::optional<std::string> psp = options.value("psp");
    if (!psp)
        return storedAccount(err);
    PspAccount account;
    // rfind with position 0 can match only at the start, so it is a prefix test that does not
    // search the rest of the text.
    if (psp->rfind("https://", 0) == 0 || psp->rfind("http://", 0) == 0) {
        account.pspId = kOtherPspId;
        account.baseUrl = *psp;
        account.tokenUrl = options.valueOr("token-url", "");
        if (account.tokenUrl.empty())
            throw UsageError("com --psp URL, informe também --token-url URL");
    } else if (pspProfile(*psp) && *psp != kOtherPspId) {
        // Only profiles that can be named alone get here. kOtherPspId marks an account given by
        // its address, so as a name it goes to the error below.
        account.pspId = *psp;
    } else {
        throw UsageError("--psp espera efi, inter, sicoob, bb, itau ou o endereço da API, não " + *psp);
    }
    // From here on both forms of --psp are treated alike. Options not given leave empty text, and
    // resolvedAccount has the last word on the whole account.
    account.sandbox = options.has("sandbox");
    account.clientId = options.valueOr("client-id", "");
    account.clientSecret = secretFile(options, "client-secret-file");
    account.appKey = options.valueOr("app-key", "");
    account.pixKey = options.valueOr("pix-key", "");
    account.tls.caFile = options.valueOr("cafile", "");
    // The key and password options are looked at only together with --certificate; without it the
    // password file is not opened.
    if (const auto certificate = options.value("certificate"))
        account.tls.clientCertificate = clientCertificateIn(*certificate, options.valueOr("certificate-key", ""),
                                                            secretFile(options, "certificate-password-file"));
    return resolvedAccount(std::move(account));
}

// Fields are set apart by two spaces. An empty txid or message is left out, whereas a missing code
// is stated as "não identificado".
std::string paymentLine(const Payment& payment, const std::optional<std::string>& code)
{
    std::string line = visibleText(payment.time) + "  " + reaisText(payment.amount) + "  " + visibleText(payment.endToEndId);
    if (!payment.txid.empty())
        line += "  txid " + visibleText(payment.txid);
    line += code ? "  pago: " + visibleText(*code) : std::string("  não identificado");
    if (!payment.payerMessage.empty())
        line += "  \"" + visibleText(payment.payerMessage) + '"';
    return line;
}

std::string paidLine(const Payment& payment)
{
    std::string line = "pago " + paymentText(payment);
    if (!payment.payerMessage.empty())
        line += " \"" + visibleText(payment.payerMessage) + '"';
    return line;
}

std::string paymentJsonWithoutCode(const Payment& payment)
{
    // Empty text becomes null, so a reader of the JSON can tell "not given" without comparing
    // strings.
    const auto textOrNull = [](const std::string& text) {
        return optionalText(text) ? jsonString(text) : std::string("null");
    };
    // valor is a JSON string, not a number, and is formatted with settings fixed here, so it does
    // not vary with the user's region.
    return "{\"endToEndId\":" + jsonString(payment.endToEndId) + ",\"valor\":"
           + jsonString(formatAmount(payment.amount, RegionalSettings{"."})) + ",\"horario\":" + jsonString(payment.time)
           + ",\"txid\":" + textOrNull(payment.txid) + ",\"infoPagador\":" + textOrNull(payment.payerMessage) + '}';
}

std::string paymentJson(const Payment& payment, const std::optional<std::string>& code)
{
    std::string json = paymentJsonWithoutCode(payment);
    // Removes the closing brace to append one more field: {"txid":null} would become
    // {"txid":null,"codigo":null}. This needs the shared object to end in a brace and to hold at
    // least one field, or the comma would be wrong.
    json.pop_back();
    return json + ",\"codigo\":" + (code ? jsonString(*code) : std::string("null")) + '}';
}
