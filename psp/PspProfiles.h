#pragma once
// The PSPs that offer the Central Bank's standard API Pix, one row each: where their API and
// their token endpoint are, in production and in their homologation environment, and how each
// wants the client's credentials. A new PSP is a new row. Texts are UTF-8.

#include <optional>
#include <string_view>

// How the token endpoint takes the client ID and secret (OAuth2 client credentials).
enum class CredentialsIn {
    BasicHeader, // "Authorization: Basic", grant_type in a form body (RFC 6749 2.3.1)
    BasicJson,   // "Authorization: Basic", grant_type in a JSON body
    FormBody,    // client_id and client_secret in the form body
};

// A value some PSPs want on every API request beside the token.
enum class ExtraFrom {
    None,
    ClientId, // the client ID again
    AppKey,   // the developer application key the PSP gave with the credentials
};
enum class ExtraGoes { Header, Query };

struct PspProfile {
    std::string_view id;   // as dovrel-cli's --psp and Config.cfg name it
    std::string_view name; // as the window shows it
    // The base that /pix and /cob/{txid} follow, and the token endpoint; empty for "Outro",
    // whose are typed in.
    std::string_view baseUrl;
    std::string_view tokenUrl;
    std::string_view sandboxBaseUrl;
    std::string_view sandboxTokenUrl;
    CredentialsIn credentials = CredentialsIn::BasicHeader;
    ExtraFrom extraFrom = ExtraFrom::None;
    ExtraGoes extraGoes = ExtraGoes::Header;
    std::string_view extraName; // the header's or query parameter's name
};

// The scopes Dovrel asks for: reading received Pix, making and reading charges.
inline constexpr std::string_view kPspScopes = "cob.read cob.write pix.read";

inline constexpr PspProfile kPspProfiles[] = {
    {"efi", "Efí", "https://pix.api.efipay.com.br/v2", "https://pix.api.efipay.com.br/oauth/token",
     "https://pix-h.api.efipay.com.br/v2", "https://pix-h.api.efipay.com.br/oauth/token", CredentialsIn::BasicJson},
    {"inter", "Banco Inter", "https://cdpj.partners.bancointer.com.br/pix/v2",
     "https://cdpj.partners.bancointer.com.br/oauth/v2/token", "https://cdpj-sandbox.partners.uatinter.co/pix/v2",
     "https://cdpj-sandbox.partners.uatinter.co/oauth/v2/token", CredentialsIn::FormBody},
    {"sicoob", "Sicoob", "https://api.sicoob.com.br/pix/api/v2",
     "https://auth.sicoob.com.br/auth/realms/cooperado/protocol/openid-connect/token",
     "https://sandbox.sicoob.com.br/sicoob/sandbox/pix/api/v2",
     "https://auth.sicoob.com.br/auth/realms/cooperado/protocol/openid-connect/token", CredentialsIn::FormBody,
     ExtraFrom::ClientId, ExtraGoes::Header, "client_id"},
    {"bb", "Banco do Brasil", "https://api-pix.bb.com.br/pix/v2", "https://oauth.bb.com.br/oauth/token",
     "https://api.hm.bb.com.br/pix/v2", "https://oauth.hm.bb.com.br/oauth/token", CredentialsIn::BasicHeader,
     ExtraFrom::AppKey, ExtraGoes::Query, "gw-dev-app-key"},
    {"itau", "Itaú", "https://secure.api.itau/pix_recebimentos/v2", "https://sts.itau.com.br/api/oauth/token",
     "https://sandbox.devportal.itau.com.br/itau-ep9-gtw-pix-recebimentos-ext-v2/v2",
     "https://sandbox.devportal.itau.com.br/api/oauth/jwt", CredentialsIn::FormBody},
    {"outro", "Outro", {}, {}, {}, {}, CredentialsIn::BasicHeader},
};

// The row of id; none for an id of no row.
const PspProfile* pspProfile(std::string_view id);

inline constexpr std::string_view kOtherPspId = "outro";
