/*
 * Performs one HTTPS request with libcurl and ends it either in an HttpAnswer or in a thrown
 * PspError. exchange sets the options and runs the transfer; meanwhile libcurl calls onBody,
 * onHeader and onProgress, which share one Transfer on exchange's stack. A 4xx or 5xx status still
 * counts as an answer here and is left to the caller. Only a transfer that itself breaks goes to
 * failed, which maps the libcurl code to a PspFailure and a Portuguese message.
 */
#include "psp/PspHttp.h"

#include "psp/PspAnswers.h"
#include "psp/PspError.h"

#include "net/CertificateProblem.h"
#include "net/Curl.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// Long enough for a bank's slow hour, short enough that a hung PSP does not hold a sale.
constexpr long kConnectTimeoutSeconds = 15;
// Covers the whole request, connecting included: a connection that took 15 s leaves 45 s for the
// rest.
constexpr long kTransferTimeoutSeconds = 60;

struct Transfer {
    std::string body;
    std::optional<std::chrono::seconds> retryAfter;
    // Set only by onBody, so that exchange can tell its own refusal of a long answer from other
    // write errors.
    bool tooLong = false;
    const std::atomic<bool>* stop = nullptr;
};

// Returning anything but size * count makes libcurl end the transfer with CURLE_WRITE_ERROR.
size_t onBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    // Tested before appending, so body never grows past the limit; an answer of exactly
    // kLongestAnswer bytes is still taken.
    if (transfer->body.size() + size * count > kLongestAnswer) {
        transfer->tooLong = true;
        return 0;
    }
    transfer->body.append(data, size * count);
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    std::string line(data, size * count);
    // Header names are case-insensitive, so the line is lowered before it is compared.
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    constexpr std::string_view name = "retry-after:";
    if (line.compare(0, name.size(), name) == 0) {
        std::int64_t seconds = 0;
        bool digits = false;
        // The bound is tested before each digit, which keeps the number from overflowing: "120"
        // gives 120, while "1000000" stops at 100000.
        for (char c : line.substr(name.size()))
            if (c >= '0' && c <= '9' && seconds < 86'400) {
                seconds = seconds * 10 + (c - '0');
                digits = true;
            }
        if (digits)
            transfer->retryAfter = std::chrono::seconds(seconds);
    }
    return size * count;
}

// A result other than 0 makes libcurl give up with CURLE_ABORTED_BY_CALLBACK, which failed reports
// as Stopped. Without a stop flag the transfer runs on.
int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<const Transfer*>(context);
    return transfer->stop && transfer->stop->load() ? 1 : 0;
}

std::string hostOf(const std::string& url)
{
    const std::size_t start = url.find("://");
    const std::size_t from = start == std::string::npos ? 0 : start + 3;
    // A port stays part of the result. With no delimiter after the host, the count is still larger
    // than what remains, so substr runs to the end.
    return url.substr(from, url.find_first_of("/?#", from) - from);
}

[[noreturn]] void failed(CURLcode code, const std::string& curlError, long verdict, const HttpRequest& request)
{
    const std::string why = " (" + pspWords(curlError) + ')';
    const std::string host = hostOf(request.url);
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        throw PspError(PspFailure::Stopped, "A consulta ao PSP foi interrompida.");
    case CURLE_COULDNT_RESOLVE_HOST:
        throw PspError(PspFailure::Unreachable, "O endereço " + host + " não foi encontrado: confira o endereço do PSP "
                                                "e a conexão com a internet." + why);
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
        throw PspError(PspFailure::Unreachable, "O PSP (" + host + ") não respondeu: confira a conexão com a internet "
                                                "e tente de novo em alguns minutos." + why);
    case CURLE_PEER_FAILED_VERIFICATION:
        // verdict, OpenSSL-style detail read after the transfer, matters only in this case, to
        // tell a wrong name from an unknown authority.
        if (certificateProblem(verdict, curlError) == CertificateProblem::WrongHost)
            throw PspError(PspFailure::ServerUntrusted, "O certificado do PSP não vale para o nome " + host
                                                            + ": confira o endereço da API." + why);
        throw PspError(PspFailure::ServerUntrusted,
                       "O certificado do PSP (" + host + ") não é de uma autoridade confiável, e nada foi enviado: "
                       "confira o endereço; se o banco usa uma autoridade certificadora própria, indique-a no arquivo de "
                       "CA." + why);
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ENGINE_INITFAILED:
        throw PspError(PspFailure::CertificateRefused, "O certificado do cliente não pôde ser usado: confira o arquivo "
                                                       "do certificado, a chave e a senha." + why);
    // In TLS 1.3 the server may reject the client certificate after the client has finished its
    // handshake, so the refusal can show up as a failed read or write.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        throw PspError(PspFailure::CertificateRefused,
                       "A conexão segura com o PSP (" + host + ") falhou: confira se o certificado do cliente é o que "
                       "o banco emitiu para esta conta e se não venceu." + why);
    // Only an answer over kLongestAnswer gets here, since exchange turns other write errors into
    // CURLE_RECV_ERROR.
    case CURLE_WRITE_ERROR:
        throw PspError(PspFailure::BadAnswer, "O PSP mandou uma resposta grande demais, e ela foi recusada: tente de "
                                              "novo; se continuar, fale com o suporte do banco.");
    default:
        throw PspError(PspFailure::Unreachable, "A consulta ao PSP (" + host + ") falhou: tente de novo." + why);
    }
}

} // namespace

HttpAnswer exchange(const HttpRequest& request, const TlsSettings& tls, const std::atomic<bool>* stop)
{
    initCurlOnce();
    Transfer transfer;
    transfer.stop = stop;
    // Declared outside the block below because libcurl may write to it for as long as the handle
    // lives.
    char curlError[CURL_ERROR_SIZE] = {};
    CURLcode code = CURLE_OK;
    long status = 0;
    long verdict = 0;
    {
        struct SlistFree {
            void operator()(curl_slist* list) const { curl_slist_free_all(list); }
        };
        // libcurl does not copy this list. Declared before easy, it is destroyed after the handle
        // that points to it.
        std::unique_ptr<curl_slist, SlistFree> headers;
        for (const std::string& header : request.headers) {
            curl_slist* longer = curl_slist_append(headers.get(), header.c_str());
            // On failure the old list is untouched and still owned by headers, which frees it
            // during the throw.
            if (!longer)
                throw PspError(PspFailure::Settings, "Memória insuficiente para a consulta ao PSP.");
            // Appending to a non-empty list returns the same head, so reset without this release
            // would free the list being kept.
            headers.release();
            headers.reset(longer);
        }
        CurlEasy easy = newCurlEasy();
        CURL* handle = easy.get();
        try {
            setCurlOption(handle, CURLOPT_URL, request.url.c_str());
            setCurlOption(handle, CURLOPT_PROTOCOLS_STR, "https");
            // Keeps libcurl from using signals for its timeouts, which would be unsafe in a
            // program with several threads.
            setCurlOption(handle, CURLOPT_NOSIGNAL, 1L);
            setCurlOption(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
            setCurlOption(handle, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
            setCurlOption(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            if (request.method != "GET") {
                // POSTFIELDS alone would make this a POST, but CUSTOMREQUEST keeps the method name
                // given. The body is not copied, so request must stay unchanged until the transfer
                // ends.
                setCurlOption(handle, CURLOPT_POSTFIELDS, request.body.c_str());
                setCurlOption(handle, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
            }
            setCurlOption(handle, CURLOPT_HTTPHEADER, headers.get());
            if (!request.basicUser.empty()) {
                setCurlOption(handle, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
                setCurlOption(handle, CURLOPT_USERNAME, request.basicUser.c_str());
                setCurlOption(handle, CURLOPT_PASSWORD, request.basicPassword.c_str());
            }
            applyTls(handle, tls);
            setCurlOption(handle, CURLOPT_ERRORBUFFER, curlError);
            setCurlOption(handle, CURLOPT_WRITEFUNCTION, &onBody);
            setCurlOption(handle, CURLOPT_WRITEDATA, &transfer);
            setCurlOption(handle, CURLOPT_HEADERFUNCTION, &onHeader);
            setCurlOption(handle, CURLOPT_HEADERDATA, &transfer);
            // Progress calls are off by default; without this, onProgress would not run and stop
            // would go unnoticed.
            setCurlOption(handle, CURLOPT_NOPROGRESS, 0L);
            setCurlOption(handle, CURLOPT_XFERINFOFUNCTION, &onProgress);
            setCurlOption(handle, CURLOPT_XFERINFODATA, &transfer);
        } catch (const PspError&) {
            // PspError is itself a std::runtime_error, so it must be let through here before the
            // next handler relabels it.
            throw;
        } catch (const std::runtime_error& error) {
            throw PspError(PspFailure::CertificateRefused, error.what());
        }
        code = curl_easy_perform(handle);
        // Both values are read while the handle still exists; the end of this block releases it.
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &verdict);
    }
    if (code == CURLE_WRITE_ERROR && !transfer.tooLong)
        code = CURLE_RECV_ERROR;
    if (code != CURLE_OK)
        failed(code, curlError[0] ? curlError : curl_easy_strerror(code), verdict, request);
    return {status, std::move(transfer.body), transfer.retryAfter};
}
