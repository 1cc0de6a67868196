// The certificate's end read with crypt32, which imports bundles as Schannel, libcurl's TLS
// layer on Windows, does.
#include "net/CertificateExpiry.h"

#include "platform/FileStore.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// Builds the exception without throwing it, so that each caller writes the throw itself and the
// compiler sees that the path ends there.
std::runtime_error unreadable(const ClientCertificate& certificate, const std::string& reason)
{
    return std::runtime_error("Não foi possível ler o certificado do cliente " + certificate.file + ": " + reason + '.');
}

// UTF-8 to UTF-16, for the wide password that PFXImportCertStore takes. The first call measures
// and the second fills; a failed conversion gives an empty string, the same as empty input.
std::wstring wide(const std::string& text)
{
    // MultiByteToWideChar treats a length of zero as an error, so empty text is answered before
    // it.
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring converted(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), converted.data(), length);
    return converted;
}

// FILETIME counts 100 ns since 1601-01-01 UTC.
std::chrono::system_clock::time_point fromFileTime(const FILETIME& time)
{
    // The ticks between the two epochs: 11,644,473,600 seconds times 10,000,000. A FILETIME
    // holding exactly this value gives 1970-01-01 00:00 UTC.
    constexpr std::int64_t kTicksTo1970 = 116444736000000000LL;
    // The high half is widened before the shift, which would otherwise push it out of 32 bits. The
    // low half is unsigned, so no sign spreads over the high half.
    const std::int64_t ticks = (std::int64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(ticks - kTicksTo1970)));
}

struct StoreClose {
    void operator()(HCERTSTORE store) const { CertCloseStore(store, 0); }
};
using Store = std::unique_ptr<void, StoreClose>;

struct ContextFree {
    void operator()(PCCERT_CONTEXT context) const { CertFreeCertificateContext(context); }
};
using Context = std::unique_ptr<const CERT_CONTEXT, ContextFree>;

// With a null buffer the call only reports the size, and it succeeds when the property exists. A
// key can be attached to a context in different ways, so one of the three properties is enough.
bool hasPrivateKey(PCCERT_CONTEXT context)
{
    DWORD size = 0;
    for (const DWORD property : {DWORD(CERT_KEY_PROV_INFO_PROP_ID), DWORD(CERT_KEY_CONTEXT_PROP_ID),
                                 DWORD(CERT_NCRYPT_KEY_HANDLE_PROP_ID)})
        if (CertGetCertificateContextProperty(context, property, nullptr, &size))
            return true;
    return false;
}

// Imports the bundle into a temporary store and walks its certificates. The first one with a
// private key decides; if none has one, the first certificate met does. bytes is not const because
// the blob structure holds a mutable pointer to it.
std::chrono::system_clock::time_point pkcs12End(std::string& bytes, const ClientCertificate& certificate)
{
    CRYPT_DATA_BLOB blob{DWORD(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
    // Checked before the password is tried, so that a file of another kind is not reported as a
    // wrong password.
    if (!PFXIsPFXBlob(&blob))
        throw unreadable(certificate, "não é um arquivo PKCS#12 (.p12 ou .pfx)");
    const std::wstring password = wide(certificate.password);
    // The key is not kept in the user's store: only the dates are wanted.
    Store store(PFXImportCertStore(&blob, password.c_str(), PKCS12_NO_PERSIST_KEY));
    if (!store && password.empty()) // a bundle without password may have been sealed with none at all
        store.reset(PFXImportCertStore(&blob, nullptr, PKCS12_NO_PERSIST_KEY));
    if (!store)
        throw unreadable(certificate, "a senha do certificado não o abre");
    // The client's certificate is the one with the key; the others are its chain.
    std::optional<std::chrono::system_clock::time_point> first;
    // Each call frees the context it is handed and returns the next one, so a loop that runs to
    // its end leaves nothing to free.
    for (PCCERT_CONTEXT context = CertEnumCertificatesInStore(store.get(), nullptr); context;
         context = CertEnumCertificatesInStore(store.get(), context)) {
        const auto end = fromFileTime(context->pCertInfo->NotAfter);
        if (hasPrivateKey(context)) {
            // Leaving early means no further call will free this context, so it is done by hand.
            // end was already copied out of it, and the store closes after it.
            CertFreeCertificateContext(context);
            return end;
        }
        if (!first)
            first = end;
    }
    // Only a store without a single certificate gets here with first unset.
    if (!first)
        throw unreadable(certificate, "o arquivo não traz o certificado");
    return *first;
}

// Decodes the first PEM block marked as a certificate to DER and reads its end. Starting at the
// marker steps over a key or other text placed before it.
std::chrono::system_clock::time_point pemEnd(const std::string& text, const ClientCertificate& certificate)
{
    // The first certificate, wherever the key sits in the file.
    const std::size_t begin = text.find("-----BEGIN CERTIFICATE-----");
    DWORD size = 0;
    // The null buffer makes this first call check the text and report the number of bytes, which
    // sizes der.
    if (begin == std::string::npos
        || !CryptStringToBinaryA(text.data() + begin, DWORD(text.size() - begin), CRYPT_STRING_BASE64HEADER, nullptr,
                                 &size, nullptr, nullptr))
        throw unreadable(certificate, "não há um certificado PEM nele");
    std::vector<BYTE> der(size);
    // size goes in as the room in der and comes out as the bytes written, which the next call
    // takes as the length.
    CryptStringToBinaryA(text.data() + begin, DWORD(text.size() - begin), CRYPT_STRING_BASE64HEADER, der.data(), &size,
                         nullptr, nullptr);
    const Context context(CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, der.data(), size));
    if (!context)
        throw unreadable(certificate, "não há um certificado PEM nele");
    return fromFileTime(context->pCertInfo->NotAfter);
}

} // namespace

std::chrono::system_clock::time_point certificateValidUntil(const ClientCertificate& certificate)
{
    // The name is read as UTF-8, so accented letters in it do not depend on the system's code
    // page.
    ReadResult read = readWholeFile(std::filesystem::u8path(certificate.file));
    if (!read.content)
        throw unreadable(certificate, read.error);
    // The format stored in the record decides, not the content: a bundle marked as PEM fails in
    // pemEnd for want of a marker.
    return certificate.format == ClientCertificateFormat::Pkcs12 ? pkcs12End(*read.content, certificate)
                                                                 : pemEnd(*read.content, certificate);
}
