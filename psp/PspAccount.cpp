/*
 * Completes an account from its PSP's row and refuses one that could not make a request. Checks
 * run in order and the first to fail throws PspError(Settings), so the user is told one thing to
 * fill in at a time. The addresses are filled in and trimmed before they are checked, and
 * accountName expects the trimmed form.
 */
#include "psp/PspAccount.h"

#include "psp/PspError.h"

#include <algorithm>

namespace {

[[noreturn]] void unusable(const std::string& what)
{
    throw PspError(PspFailure::Settings, "A conta Pix (API) não está completa: " + what + '.');
}

// An address a request may go to: https, and nothing that could end or bend a URL or a header.
bool isHttpsAddress(const std::string& url)
{
    constexpr std::string_view scheme = "https://";
    return url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0
           && std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

} // namespace

PspAccount resolvedAccount(PspAccount account)
{
    const PspProfile* profile = pspProfile(account.pspId);
    if (!profile)
        unusable("o PSP \"" + account.pspId + "\" não é conhecido");
    // A row without a base URL leaves both typed addresses as they are; otherwise the sandbox flag
    // picks the pair, and anything typed is overwritten.
    if (!profile->baseUrl.empty()) {
        account.baseUrl = account.sandbox ? profile->sandboxBaseUrl : profile->baseUrl;
        account.tokenUrl = account.sandbox ? profile->sandboxTokenUrl : profile->tokenUrl;
    }
    while (!account.baseUrl.empty() && account.baseUrl.back() == '/')
        account.baseUrl.pop_back();
    if (!isHttpsAddress(account.baseUrl))
        unusable("informe o endereço da API (https://...), como o banco o indica");
    if (!isHttpsAddress(account.tokenUrl))
        unusable("informe o endereço do token (https://...), como o banco o indica");
    if (account.clientId.empty())
        unusable("informe o client ID");
    if (!account.tls.clientCertificate || account.tls.clientCertificate->file.empty())
        unusable("indique o certificado do cliente (.p12, .pfx ou .pem) que o banco emitiu");
    if (profile->extraFrom == ExtraFrom::AppKey && account.appKey.empty())
        unusable("informe a chave do aplicativo (" + std::string(profile->extraName) + ") que o " + std::string(profile->name)
                 + " forneceu");
    return account;
}

std::string accountName(const PspAccount& account)
{
    return account.baseUrl + ' ' + account.clientId;
}
