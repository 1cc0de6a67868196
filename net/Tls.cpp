/*
 * Sets the TLS options of a libcurl handle from the settings, and works out the format of a client
 * certificate from its file name. clientCertificateIn builds the record, and applyTls later hands
 * it to applyClientCertificate, which checks that the TLS layer takes the format before setting
 * anything for it. A refused option becomes an exception, and the options set before it stay on
 * the handle.
 */
#include "net/Tls.h"

#include "net/Curl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    // The size check comes first, or the iterator would start before the text. The casts matter
    // because tolower is undefined for negative char values.
    return text.size() >= suffix.size()
           && std::equal(suffix.begin(), suffix.end(), text.end() - std::ptrdiff_t(suffix.size()),
                         [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

// Schannel reads client certificates from PKCS#12 bundles and the system's store, never PEM.
bool tlsLayerTakesPem()
{
    // Asked of the libcurl in use at run time, so the same code serves each TLS layer.
    const std::string_view layer = curl_version_info(CURLVERSION_NOW)->ssl_version;
    return !layer.starts_with("Schannel");
}

std::runtime_error tlsOptionRefused(CURLcode code)
{
    return std::runtime_error(std::string("A libcurl recusou uma opção de TLS: ") + curl_easy_strerror(code));
}

// curl_easy_setopt is variadic and converts nothing, so value must already have the type libcurl
// reads: a long such as 1L, or a const char*.
void setTlsOption(CURL* easy, CURLoption option, auto value)
{
    if (const CURLcode code = curl_easy_setopt(easy, option, value); code != CURLE_OK)
        throw tlsOptionRefused(code);
}

void applyClientCertificate(CURL* easy, const ClientCertificate& certificate)
{
    const bool pem = certificate.format == ClientCertificateFormat::Pem;
    if (pem && !tlsLayerTakesPem())
        throw std::runtime_error("Neste sistema o certificado do cliente precisa estar em um arquivo .p12 ou .pfx: "
                                 "converta o .pem, com a sua chave, para PKCS#12.");
    // libcurl copies string options, so certificate need not outlive this call.
    setTlsOption(easy, CURLOPT_SSLCERT, certificate.file.c_str());
    setTlsOption(easy, CURLOPT_SSLCERTTYPE, pem ? "PEM" : "P12");
    // Without a key file libcurl looks for the key in the certificate's own PEM file.
    if (pem && !certificate.keyFile.empty()) {
        setTlsOption(easy, CURLOPT_SSLKEY, certificate.keyFile.c_str());
        setTlsOption(easy, CURLOPT_SSLKEYTYPE, "PEM");
    }
    if (!certificate.password.empty())
        setTlsOption(easy, CURLOPT_KEYPASSWD, certificate.password.c_str());
}

} // namespace

ClientCertificateFormat clientCertificateFormatOf(const std::string& file)
{
    constexpr std::array kPkcs12Extensions{".p12", ".pfx"};
    return std::any_of(kPkcs12Extensions.begin(), kPkcs12Extensions.end(),
                       [&file](const char* extension) { return endsWithNoCase(file, extension); })
               ? ClientCertificateFormat::Pkcs12
               : ClientCertificateFormat::Pem;
}

ClientCertificate clientCertificateIn(std::string file, std::string keyFile, std::string password)
{
    // Must come before the return, which moves file away.
    const ClientCertificateFormat format = clientCertificateFormatOf(file);
    if (format != ClientCertificateFormat::Pem)
        keyFile.clear();
    return {std::move(file), std::move(keyFile), std::move(password), format};
}

void applyTls(CURL* easy, const TlsSettings& settings)
{
    setTlsOption(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    setTlsOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate match the host name; the peer check above covers only the
    // chain of issuers, so both are needed.
    setTlsOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) {
        setTlsOption(easy, CURLOPT_CAINFO, settings.caFile.c_str());
        // Only these authorities: not OpenSSL's default folder. Schannel has no folder, and says so.
        const CURLcode noFolder = curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        if (noFolder != CURLE_OK && noFolder != CURLE_NOT_BUILT_IN)
            throw tlsOptionRefused(noFolder);
    }
    if (settings.clientCertificate)
        applyClientCertificate(easy, *settings.clientCertificate);
}
