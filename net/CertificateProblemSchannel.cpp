/*
 * Finds the reason by searching libcurl's error text for known Schannel error names; the numeric
 * verdict is ignored. The table is walked from the top, so the first entry whose name occurs in
 * the text wins, and text with none of them gives Other.
 */
#include "net/CertificateProblem.h"

#include <array>

namespace {

struct SchannelError {
    const char* name; // as libcurl's Schannel layer names it in its error text
    CertificateProblem problem;
};

constexpr std::array kSchannelErrors{
    SchannelError{"SEC_E_UNTRUSTED_ROOT", CertificateProblem::UntrustedIssuer},
    SchannelError{"CERT_E_UNTRUSTEDROOT", CertificateProblem::UntrustedIssuer},
    SchannelError{"CERT_E_CHAINING", CertificateProblem::UntrustedIssuer},
    SchannelError{"SEC_E_WRONG_PRINCIPAL", CertificateProblem::WrongHost},
    SchannelError{"CERT_E_CN_NO_MATCH", CertificateProblem::WrongHost},
};

} // namespace

CertificateProblem certificateProblem(long, const std::string& curlError)
{
    for (const SchannelError& error : kSchannelErrors)
        if (curlError.find(error.name) != std::string::npos)
            return error.problem;
    return CertificateProblem::Other;
}
