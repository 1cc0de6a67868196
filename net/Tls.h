#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>

enum class ClientCertificateFormat {
    Pkcs12, // .p12 or .pfx: certificate and key in one bundle
    Pem,    // .pem or .crt: the certificate, with its key inside or in a file of its own
};

// The certificate this side shows the server, where the server asks for one.
struct ClientCertificate {
    std::string file;     // the certificate (PKCS#12 bundle, or PEM)
    std::string keyFile;  // PEM only: the private key; empty when the PEM file holds it
    std::string password; // the bundle's or the key's password; may be empty
    ClientCertificateFormat format = ClientCertificateFormat::Pkcs12;
};

// By the file's extension, in any case: .p12 and .pfx are PKCS#12, anything else PEM.
ClientCertificateFormat clientCertificateFormatOf(const std::string& file);

// The client certificate in file, of the format its extension says; keyFile counts for PEM
// alone, as a bundle holds its key.
ClientCertificate clientCertificateIn(std::string file, std::string keyFile, std::string password);

struct TlsSettings {
    std::string caFile; // trusted roots; empty: the system's. Set: only these
    std::optional<ClientCertificate> clientCertificate;
};

// TLS 1.2 or later, the server's certificate and host name always verified, and the roots and
// the client certificate as given. Throws std::runtime_error with the message to show when the
// TLS layer refuses a setting (Schannel takes client certificates only as PKCS#12).
void applyTls(CURL* easy, const TlsSettings& settings);
