// The certificate's end read with OpenSSL, the TLS layer libcurl uses on Linux.
#include "net/CertificateExpiry.h"

#include "platform/FileStore.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>
#include <stdexcept>

namespace {

// Makes a unique_ptr deleter out of an OpenSSL free function given as a template argument. The
// call operator is itself a template, so one definition serves every object type, and the result
// of a function such as BIO_free is dropped.
template <auto Free>
struct Freed {
    template <typename T>
    void operator()(T* object) const { Free(object); }
};
using Bio = std::unique_ptr<BIO, Freed<BIO_free>>;
using Certificate = std::unique_ptr<X509, Freed<X509_free>>;
using Pkcs12 = std::unique_ptr<PKCS12, Freed<PKCS12_free>>;
using Key = std::unique_ptr<EVP_PKEY, Freed<EVP_PKEY_free>>;

std::runtime_error unreadable(const ClientCertificate& certificate, const std::string& reason)
{
    return std::runtime_error("Não foi possível ler o certificado do cliente " + certificate.file + ": " + reason + '.');
}

// Opens the bundle with the password and returns the certificate that belongs to its key; the key
// and the chain are released here.
Certificate pkcs12Certificate(BIO* bytes, const ClientCertificate& certificate)
{
    const Pkcs12 bundle(d2i_PKCS12_bio(bytes, nullptr));
    if (!bundle)
        throw unreadable(certificate, "não é um arquivo PKCS#12 (.p12 ou .pfx)");
    // All three start as null because a bundle may lack any of them, and both the free functions
    // and the leaf check below rely on null meaning absent.
    EVP_PKEY* key = nullptr;
    X509* leaf = nullptr;
    STACK_OF(X509)* chain = nullptr;
    if (PKCS12_parse(bundle.get(), certificate.password.c_str(), &key, &leaf, &chain) != 1)
        throw unreadable(certificate, "a senha do certificado não o abre");
    // The key is held only to be freed, also when the missing leaf throws.
    const Key freedKey(key);
    sk_X509_pop_free(chain, X509_free);
    if (!leaf)
        throw unreadable(certificate, "o arquivo não traz o certificado");
    // Ownership passes to the caller here; the throw above happens only when there is no leaf to
    // lose.
    return Certificate(leaf);
}

Certificate pemCertificate(BIO* bytes, const ClientCertificate& certificate)
{
    // The reader skips PEM blocks of other kinds, so a private key may come before the
    // certificate.
    Certificate leaf(PEM_read_bio_X509(bytes, nullptr, nullptr, nullptr));
    if (!leaf)
        throw unreadable(certificate, "não há um certificado PEM nele");
    return leaf;
}

} // namespace

std::chrono::system_clock::time_point certificateValidUntil(const ClientCertificate& certificate)
{
    const ReadResult read = readWholeFile(std::filesystem::u8path(certificate.file));
    if (!read.content)
        throw unreadable(certificate, read.error);
    // The BIO reads straight from the content without copying it, so read must outlive bytes.
    const Bio bytes(BIO_new_mem_buf(read.content->data(), int(read.content->size())));
    const Certificate leaf = certificate.format == ClientCertificateFormat::Pkcs12 ? pkcs12Certificate(bytes.get(), certificate)
                                                                                   : pemCertificate(bytes.get(), certificate);
    std::tm end{};
    if (ASN1_TIME_to_tm(X509_get0_notAfter(leaf.get()), &end) != 1)
        throw unreadable(certificate, "a validade do certificado não pôde ser lida");
    // tm counts years from 1900 and months from 0: 126 and 6 become July 2026. The fields are in
    // UTC, and calendar arithmetic keeps them so, where mktime would take them as local time.
    const std::chrono::sys_days day{std::chrono::year{end.tm_year + 1900} / std::chrono::month(unsigned(end.tm_mon + 1))
                                    / std::chrono::day(unsigned(end.tm_mday))};
    return day + std::chrono::hours{end.tm_hour} + std::chrono::minutes{end.tm_min} + std::chrono::seconds{end.tm_sec};
}
