/*
 * Sorts OpenSSL's numeric verify result into the three answers; the error text is ignored. A code
 * in neither group, an expired certificate for instance, comes out as Other.
 */
#include "net/CertificateProblem.h"

#include <openssl/x509_vfy.h>

CertificateProblem certificateProblem(long verdict, const std::string&)
{
    switch (verdict) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
        return CertificateProblem::UntrustedIssuer;
    case X509_V_ERR_UNSPECIFIED: // libcurl's own host name check failed
    case X509_V_ERR_HOSTNAME_MISMATCH:
        return CertificateProblem::WrongHost;
    default:
        return CertificateProblem::Other;
    }
}
