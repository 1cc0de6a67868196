#pragma once

#include <string>

// Why the TLS layer refused the server's certificate, as far as the user can act on it.
enum class CertificateProblem { UntrustedIssuer, WrongHost, Other };

// verdict: libcurl's CURLINFO_SSL_VERIFYRESULT; curlError: libcurl's error text. Each TLS
// layer reports the reason in its own way (OpenSSL a verify result, Schannel an error name).
CertificateProblem certificateProblem(long verdict, const std::string& curlError);
