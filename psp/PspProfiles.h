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
    std::string_view baseUrl = {};
    std::string_view tokenUrl = {};
    std::string_view sandboxBaseUrl = {};
    std::string_view sandboxTokenUrl = {};
    CredentialsIn credentials = CredentialsIn::BasicHeader;
    ExtraFrom extraFrom = ExtraFrom::None;
    ExtraGoes extraGoes = ExtraGoes::Header;
    std::string_view extraName = {}; // the header's or query parameter's name
};

// The scopes Dovrel asks for: reading received Pix, making and reading charges.
inline constexpr std::string_view kPspScopes = "cob.read cob.write pix.read";

inline constexpr PspProfile kPspProfiles[] = {
    {.id = "efi", .name = "Efí",
     .baseUrl = "https://pix.api.efipay.com.br/v2", .tokenUrl = "https://pix.api.efipay.com.br/oauth/token",
     .sandboxBaseUrl = "https://pix-h.api.efipay.com.br/v2",
     .sandboxTokenUrl = "https://pix-h.api.efipay.com.br/oauth/token",
     .credentials = CredentialsIn::BasicJson},
    {.id = "inter", .name = "Banco Inter",
     .baseUrl = "https://cdpj.partners.bancointer.com.br/pix/v2",
     .tokenUrl = "https://cdpj.partners.bancointer.com.br/oauth/v2/token",
     .sandboxBaseUrl = "https://cdpj-sandbox.partners.uatinter.co/pix/v2",
     .sandboxTokenUrl = "https://cdpj-sandbox.partners.uatinter.co/oauth/v2/token",
     .credentials = CredentialsIn::FormBody},
    {.id = "sicoob", .name = "Sicoob",
     .baseUrl = "https://api.sicoob.com.br/pix/api/v2",
     .tokenUrl = "https://auth.sicoob.com.br/auth/realms/cooperado/protocol/openid-connect/token",
     .sandboxBaseUrl = "https://sandbox.sicoob.com.br/sicoob/sandbox/pix/api/v2",
     .sandboxTokenUrl = "https://auth.sicoob.com.br/auth/realms/cooperado/protocol/openid-connect/token",
     .credentials = CredentialsIn::FormBody,
     .extraFrom = ExtraFrom::ClientId, .extraGoes = ExtraGoes::Header, .extraName = "client_id"},
    {.id = "bb", .name = "Banco do Brasil",
     .baseUrl = "https://api-pix.bb.com.br/pix/v2", .tokenUrl = "https://oauth.bb.com.br/oauth/token",
     .sandboxBaseUrl = "https://api.hm.bb.com.br/pix/v2", .sandboxTokenUrl = "https://oauth.hm.bb.com.br/oauth/token",
     .credentials = CredentialsIn::BasicHeader,
     .extraFrom = ExtraFrom::AppKey, .extraGoes = ExtraGoes::Query, .extraName = "gw-dev-app-key"},
    {.id = "itau", .name = "Itaú",
     .baseUrl = "https://secure.api.itau/pix_recebimentos/v2", .tokenUrl = "https://sts.itau.com.br/api/oauth/token",
     .sandboxBaseUrl = "https://sandbox.devportal.itau.com.br/itau-ep9-gtw-pix-recebimentos-ext-v2/v2",
     .sandboxTokenUrl = "https://sandbox.devportal.itau.com.br/api/oauth/jwt",
     .credentials = CredentialsIn::FormBody},
    {.id = "outro", .name = "Outro"},
};

// The row of id; none for an id of no row.
const PspProfile* pspProfile(std::string_view id);

inline constexpr std::string_view kOtherPspId = "outro";
