#pragma once
// The rig's account as the window and the psp library take it: its API (or another address of
// it), its client, the client certificate as .p12 and the rig's CA.
#include "psp/PspAccount.h"
#include "tests/support/PspRig.h"

inline PspAccount rigAccount(const PspRig& rig, const std::string& baseUrl = {})
{
    PspAccount account;
    account.baseUrl = baseUrl.empty() ? rig.baseUrl() : baseUrl;
    account.tokenUrl = rig.tokenUrl();
    account.clientId = rig.clientId();
    account.clientSecret = rig.clientSecret();
    account.tls.caFile = rig.files().ca;
    account.tls.clientCertificate =
        ClientCertificate{rig.files().clientP12, {}, rig.files().p12Password, ClientCertificateFormat::Pkcs12};
    account.pixKey = "12345678909";
    return account;
}
