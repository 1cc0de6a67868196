#pragma once
// A merchant's account at a PSP, as a request needs it: where, who, and with which certificate.

#include "net/Tls.h"
#include "psp/PspProfiles.h"

#include <string>

struct PspAccount {
    std::string pspId{kOtherPspId}; // the row of kPspProfiles
    bool sandbox = false;           // the PSP's homologation environment
    std::string baseUrl;            // typed in for "Outro"; otherwise the row's
    std::string tokenUrl;
    std::string clientId;
    std::string clientSecret;
    std::string appKey;             // for a PSP that wants one (ExtraFrom::AppKey)
    TlsSettings tls;                // the client certificate, and a private CA
    std::string pixKey;             // the key charges are paid to
};

// The account with its base and token URL taken from its PSP's row (or kept, for "Outro").
// Throws PspError(Settings) saying what to fill in when it cannot make a request: no PSP of
// that id, an address that is not https, no client ID, no client certificate.
PspAccount resolvedAccount(PspAccount account);

// What names the account where its readings are kept: its API's address and its client.
std::string accountName(const PspAccount& account);
