/*
 * Makes the HTTP requests of one account and turns their answers into payments and charges. A
 * public call goes through call(), which has apiRequest() build the request with a token from
 * token(), sends it, and hands a successful body to the functions of PspAnswers. The token and its
 * renewal time are the state shared between calls, with no lock around them, so one client is for
 * one thread at a time. An answer outside 2xx ends in refused(), which picks the PspFailure that
 * callers act on.
 */
#include "psp/PspClient.h"

#include "psp/PspError.h"

namespace {

// A token is fetched again this long before the PSP said it expires, so that none expires in flight.
constexpr std::chrono::seconds kTokenMargin{60};
// No PSP lists more pages than this for one window; more means an answer that never ends.
constexpr int kMostPages = 10'000;

std::string withWords(const std::string& advice, const HttpAnswer& answer)
{
    const std::optional<std::string> words = problemText(answer.body);
    return advice + " (HTTP " + std::to_string(answer.status) + (words ? ": " + *words : std::string()) + ')';
}

// nginx and others answer a client certificate they refuse with a page of their own.
bool refusesClientCertificate(const HttpAnswer& answer)
{
    // A 400 counts as a refused certificate only when its body is not a problem in JSON: the API's
    // own 400 may mention a certificate for other reasons.
    return answer.status == 400 && !problemText(answer.body)
           && (answer.body.find("SSL certificate") != std::string::npos
               || answer.body.find("certificate") != std::string::npos);
}

// The certificate is tested first, since a 400 from the token endpoint would otherwise be blamed
// on the client ID and secret. From the API a 400 is about the request itself and leaves the
// switch as Refused, while a 401 means credentials at either endpoint.
[[noreturn]] void refused(const HttpAnswer& answer, bool tokenEndpoint)
{
    if (refusesClientCertificate(answer))
        throw PspError(PspFailure::CertificateRefused,
                       withWords("O PSP recusou o certificado do cliente: use o certificado que o banco emitiu para "
                                 "esta conta e confira se ele não venceu.", answer));
    switch (answer.status) {
    case 400:
    case 401:
        if (tokenEndpoint || answer.status == 401)
            throw PspError(PspFailure::Credentials,
                           withWords("O PSP recusou o client ID ou o client secret: confira os dois no portal do "
                                     "banco.", answer));
        break;
    case 403:
        throw PspError(PspFailure::Forbidden,
                       withWords("O PSP negou o acesso: confira se as credenciais têm os escopos cob.read, cob.write "
                                 "e pix.read e se a chave Pix é desta conta.", answer));
    case 429:
    case 503: {
        const std::string wait = answer.retryAfter ? std::to_string(answer.retryAfter->count()) + " s" : "alguns minutos";
        // retryAfter travels in the error as well as in the message, so that a caller who waits
        // knows for how long; it is empty when the PSP named no time.
        throw PspError(PspFailure::Busy,
                       withWords("O PSP pediu para esperar: a consulta será repetida em " + wait + '.', answer),
                       answer.retryAfter);
    }
    default:
        break;
    }
    throw PspError(PspFailure::Refused, withWords("O PSP recusou o pedido.", answer));
}

// Looks at the status only. Whether the body is the expected JSON is found out by the function
// that reads it.
void requireJson(const HttpAnswer& answer, bool tokenEndpoint)
{
    if (answer.status < 200 || answer.status > 299)
        refused(answer, tokenEndpoint);
}

} // namespace

std::string urlEncoded(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // unsigned char matters: as a negative char, a byte of an accented letter would index outside
    // kHex. "ç" in UTF-8 becomes "%C3%A7".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

// stop is kept as a pointer and handed to each exchange, so the flag must outlive the client.
PspClient::PspClient(PspAccount account, const std::atomic<bool>* stop) : mAccount(std::move(account)), mStop(stop) {}

// Answers the token held while it is fresh, else fetches a new one, so it may go to the network
// and throw. The reference is to mToken, and the next fetch changes what it shows.
const std::string& PspClient::token()
{
    if (!mToken.empty() && Clock::now() < mTokenRenewal)
        return mToken;
    // Dereferenced without a test: the account must have passed resolvedAccount(), which refuses
    // an unknown pspId.
    const PspProfile& profile = *pspProfile(mAccount.pspId);
    HttpRequest request;
    request.method = "POST";
    request.url = mAccount.tokenUrl;
    switch (profile.credentials) {
    case CredentialsIn::BasicHeader:
        request.basicUser = mAccount.clientId;
        request.basicPassword = mAccount.clientSecret;
        request.headers = {"Content-Type: application/x-www-form-urlencoded"};
        request.body = "grant_type=client_credentials&scope=" + urlEncoded(kPspScopes);
        break;
    case CredentialsIn::BasicJson:
        request.basicUser = mAccount.clientId;
        request.basicPassword = mAccount.clientSecret;
        request.headers = {"Content-Type: application/json"};
        request.body = R"({"grant_type":"client_credentials"})";
        break;
    case CredentialsIn::FormBody:
        request.headers = {"Content-Type: application/x-www-form-urlencoded"};
        // The ID and secret are encoded because a '&', '=' or '+' in them would change how the
        // form is read.
        request.body = "grant_type=client_credentials&client_id=" + urlEncoded(mAccount.clientId)
                       + "&client_secret=" + urlEncoded(mAccount.clientSecret) + "&scope=" + urlEncoded(kPspScopes);
        break;
    }
    request.headers.push_back("Accept: application/json");
    const HttpAnswer answer = exchange(request, mAccount.tls, mStop);
    requireJson(answer, true);
    const AccessToken token = readAccessToken(answer.body);
    mToken = token.value;
    // A token for 3600 s is renewed after 3540 s. Below 120 s the half is longer than the lifetime
    // less the margin: 90 s gives 45, not 30, and a token for 40 s is still used for 20 s instead
    // of being fetched for every request.
    mTokenRenewal = Clock::now() + std::max(token.lifetime - kTokenMargin, token.lifetime / 2);
    return mToken;
}

HttpRequest PspClient::apiRequest(const std::string& method, const std::string& pathAndQuery, const std::string& body)
{
    const PspProfile& profile = *pspProfile(mAccount.pspId);
    HttpRequest request;
    request.method = method;
    request.url = mAccount.baseUrl + pathAndQuery;
    request.headers = {"Authorization: Bearer " + token(), "Accept: application/json"};
    if (!body.empty()) {
        request.headers.push_back("Content-Type: application/json");
        request.body = body;
    }
    // Some PSPs want one more value with each API call, the client ID or the app key, under the
    // name their row gives. For the others extra stays empty and nothing is added.
    const std::string extra = profile.extraFrom == ExtraFrom::ClientId ? mAccount.clientId
                              : profile.extraFrom == ExtraFrom::AppKey ? mAccount.appKey
                                                                       : std::string();
    if (!extra.empty()) {
        if (profile.extraGoes == ExtraGoes::Header)
            request.headers.push_back(std::string(profile.extraName) + ": " + extra);
        else
            request.url += (pathAndQuery.find('?') == std::string::npos ? '?' : '&') + std::string(profile.extraName)
                           + '=' + urlEncoded(extra);
    }
    return request;
}

HttpAnswer PspClient::call(const std::string& method, const std::string& pathAndQuery, const std::string& body)
{
    HttpAnswer answer = exchange(apiRequest(method, pathAndQuery, body), mAccount.tls, mStop);
    if (answer.status == 401) {
        // Clearing the token makes token() fetch another, and the request is built again because
        // its header carries the old one. A second 401 is not retried: requireJson() throws it as
        // Credentials.
        mToken.clear();
        answer = exchange(apiRequest(method, pathAndQuery, body), mAccount.tls, mStop);
    }
    requireJson(answer, false);
    return answer;
}

std::vector<Payment> PspClient::receivedPix(std::int64_t fromUtcMs, std::int64_t toUtcMs)
{
    std::vector<Payment> payments;
    // Whole seconds that hold the window: a Pix of this very second is in it.
    const std::string window = "/pix?inicio=" + urlEncoded(rfc3339Utc(fromUtcMs))
                               + "&fim=" + urlEncoded(rfc3339Utc(toUtcMs + 999));
    // pages starts at 1 so that the first page is always asked for; each answer then sets the real
    // count, and 0 ends the loop. A failure on a later page throws away the pages already read, so
    // a caller never takes a partial list for the whole window.
    for (int page = 0, pages = 1; page < pages; ++page) {
        const HttpAnswer answer = call("GET", window + "&paginacao.paginaAtual=" + std::to_string(page));
        ReceivedPage read = readReceivedPage(answer.body);
        if (read.pages > kMostPages)
            throw PspError(PspFailure::BadAnswer, "O PSP anunciou páginas demais (" + std::to_string(read.pages)
                                                      + "): tente um período menor.");
        pages = read.pages;
        payments.insert(payments.end(), std::make_move_iterator(read.payments.begin()),
                        std::make_move_iterator(read.payments.end()));
    }
    return payments;
}

Charge PspClient::createCharge(std::string_view txid, Amount amount, std::chrono::seconds expiry,
                               std::string_view payerRequest)
{
    // The charge answered is read from the PSP's reply, not from the arguments, so its amount,
    // expiry and status are what the PSP recorded.
    const HttpAnswer answer = call("PUT", "/cob/" + urlEncoded(txid), chargeRequest(expiry, amount, mAccount.pixKey, payerRequest));
    return readCharge(answer.body);
}

Charge PspClient::charge(std::string_view txid)
{
    return readCharge(call("GET", "/cob/" + urlEncoded(txid)).body);
}
