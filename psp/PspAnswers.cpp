/*
 * Turns the JSON bodies a PSP sends into plain values, and writes the body of a charge request. A
 * read function parses the body, takes its fields through small checked helpers and throws
 * PspError(BadAnswer) at the first one missing or of the wrong type, so its caller gets a whole
 * result or none. problemText is different: it is given the bodies of failed requests, which may
 * not be JSON at all, and then answers none. No state is kept between calls.
 */
#include "psp/PspAnswers.h"

#include "psp/PspError.h"

#include "report/TerminalText.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <limits>

using Json = nlohmann::json;

namespace {

// The longest text of the PSP's a message carries.
constexpr std::size_t kWordsLimit = 400;

[[noreturn]] void badAnswer(const std::string& what)
{
    throw PspError(PspFailure::BadAnswer,
                   "O PSP respondeu algo fora do padrão da API Pix, e nada foi alterado: " + what
                       + ". Tente de novo; se continuar, fale com o suporte do banco.");
}

Json parsed(std::string_view body)
{
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, so the
    // caller sees a PspError and not the library's own exception.
    Json json = Json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        badAnswer("a resposta não é um objeto JSON");
    return json;
}

// The reference points into object, so the parsed document must outlive it.
const Json& field(const Json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end())
        badAnswer(std::string("falta o campo \"") + name + '"');
    return *found;
}

std::string textField(const Json& object, const char* name)
{
    const Json& value = field(object, name);
    if (!value.is_string())
        badAnswer(std::string("o campo \"") + name + "\" não é um texto");
    return value.get<std::string>();
}

// A missing field and a null both give an empty text, so callers cannot tell them apart; a value
// of another type is still an error.
std::string optionalText(const Json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return {};
    if (!found->is_string())
        badAnswer(std::string("o campo \"") + name + "\" não é um texto");
    return found->get<std::string>();
}

// least is the smallest value accepted: 1 for a token's lifetime, 0 for page numbers and a
// charge's expiry. A number written with a fraction, such as 30.0, is parsed as floating point and
// refused.
std::int64_t integerField(const Json& object, const char* name, std::int64_t least)
{
    const Json& value = field(object, name);
    if (!value.is_number_integer() || value.get<std::int64_t>() < least)
        badAnswer(std::string("o campo \"") + name + "\" não é um número inteiro válido");
    return value.get<std::int64_t>();
}

Amount amountField(const Json& object, const char* name)
{
    const std::string text = textField(object, name);
    const std::optional<Amount> amount = apiAmount(text);
    if (!amount)
        badAnswer(std::string("o valor \"") + pspWords(text) + "\" não tem o formato 0.00");
    return *amount;
}

std::int64_t momentField(const Json& object, const char* name)
{
    const std::string text = textField(object, name);
    const std::optional<std::int64_t> moment = utcMillisecondsOf(text);
    if (!moment)
        badAnswer(std::string("a data \"") + pspWords(text) + "\" não está no formato RFC 3339");
    return *moment;
}

// The time is kept twice from the same field: as the PSP wrote it, and as UTC milliseconds. One
// bad payment throws, and with it the whole list it came in is given up.
Payment paymentOf(const Json& pix)
{
    if (!pix.is_object())
        badAnswer("um Pix da lista não é um objeto");
    Payment payment;
    payment.endToEndId = textField(pix, "endToEndId");
    if (payment.endToEndId.empty() || payment.endToEndId.size() > 32)
        badAnswer("um Pix tem um endToEndId inválido");
    payment.amount = amountField(pix, "valor");
    payment.txid = optionalText(pix, "txid");
    payment.time = textField(pix, "horario");
    payment.utcMilliseconds = momentField(pix, "horario");
    payment.payerMessage = optionalText(pix, "infoPagador");
    return payment;
}

// No "pix" field, or a null one, means no payments: a charge not yet paid can come without it.
// Anything else that is not an array is an error.
std::vector<Payment> paymentsOf(const Json& object)
{
    std::vector<Payment> payments;
    const auto list = object.find("pix");
    if (list == object.end() || list->is_null())
        return payments;
    if (!list->is_array())
        badAnswer("\"pix\" não é uma lista");
    for (const Json& pix : *list)
        payments.push_back(paymentOf(pix));
    return payments;
}

// Words are matched exactly, case included. An unknown status throws instead of falling back to
// Active, which would leave a wait following a charge whose state nobody understood.
ChargeStatus statusOf(const std::string& text)
{
    static constexpr std::pair<std::string_view, ChargeStatus> kStatuses[] = {
        {"ATIVA", ChargeStatus::Active},
        {"CONCLUIDA", ChargeStatus::Concluded},
        {"REMOVIDA_PELO_USUARIO_RECEBEDOR", ChargeStatus::RemovedByUser},
        {"REMOVIDA_PELO_PSP", ChargeStatus::RemovedByPsp},
    };
    for (const auto& [word, status] : kStatuses)
        if (word == text)
            return status;
    badAnswer("a situação da cobrança \"" + pspWords(text) + "\" é desconhecida");
}

// Reads exactly count digits from at, and answers false when the text is too short or has a sign,
// a space or any other character. value may already hold a part of the number then, so use it only
// after true.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

AccessToken readAccessToken(std::string_view body)
{
    const Json json = parsed(body);
    AccessToken token{textField(json, "access_token"), std::chrono::seconds(integerField(json, "expires_in", 1))};
    if (token.value.empty())
        badAnswer("o token de acesso veio vazio");
    return token;
}

ReceivedPage readReceivedPage(std::string_view body)
{
    const Json json = parsed(body);
    const Json& parameters = field(json, "parametros");
    if (!parameters.is_object())
        badAnswer("\"parametros\" não é um objeto");
    const Json& paging = field(parameters, "paginacao");
    if (!paging.is_object())
        badAnswer("\"paginacao\" não é um objeto");
    ReceivedPage page;
    // Both numbers are capped before the cast, because a 64-bit value could overflow an int. The
    // cap stays above the page limit of PspClient::receivedPix, so an absurd page count is still
    // refused there.
    page.page = static_cast<int>(std::min<std::int64_t>(integerField(paging, "paginaAtual", 0), 1'000'000));
    page.pages = static_cast<int>(std::min<std::int64_t>(integerField(paging, "quantidadeDePaginas", 0), 1'000'000));
    page.payments = paymentsOf(json);
    return page;
}

Charge readCharge(std::string_view body)
{
    const Json json = parsed(body);
    Charge charge;
    charge.txid = textField(json, "txid");
    charge.status = statusOf(textField(json, "status"));
    charge.copyAndPaste = optionalText(json, "pixCopiaECola");
    const Json& value = field(json, "valor");
    if (!value.is_object())
        badAnswer("\"valor\" não é um objeto");
    charge.amount = amountField(value, "original");
    const Json& calendar = field(json, "calendario");
    if (!calendar.is_object())
        badAnswer("\"calendario\" não é um objeto");
    charge.createdUtcMilliseconds = momentField(calendar, "criacao");
    charge.expiry = std::chrono::seconds(integerField(calendar, "expiracao", 0));
    charge.payments = paymentsOf(json);
    return charge;
}

std::string chargeRequest(std::chrono::seconds expiry, Amount amount, std::string_view key,
                          std::string_view payerRequest)
{
    // The amount goes out as text ("25.50"), not as a JSON number, which is also the form
    // readCharge expects back.
    Json json = {{"calendario", {{"expiracao", expiry.count()}}},
                 {"valor", {{"original", apiAmountText(amount)}}},
                 {"chave", std::string(key)}};
    if (!payerRequest.empty())
        json["solicitacaoPagador"] = std::string(payerRequest);
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character;
    // the default handler would throw on them.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Joins what it finds into one line: title "A", detail "B" and a violation of "valor" with reason
// "C" give "A: B; valor: C". None also tells PspClient that a 400 did not come with a problem it
// can read, which it uses to recognise a refused certificate.
std::optional<std::string> problemText(std::string_view body)
{
    const Json json = Json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto text = [&json](const char* name) -> std::string {
        const auto found = json.find(name);
        return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    // The standard's problem (RFC 7807), or an OAuth error from the token endpoint.
    std::string words = text("title");
    for (const std::string& more : {text("detail"), text("error"), text("error_description")})
        if (!more.empty())
            words += (words.empty() ? "" : ": ") + more;
    if (const auto violations = json.find("violacoes"); violations != json.end() && violations->is_array())
        for (const Json& violation : *violations)
            if (violation.is_object()) {
                std::string line = violation.value("propriedade", std::string());
                const std::string reason = violation.value("razao", std::string());
                words += "; " + line + (line.empty() || reason.empty() ? "" : ": ") + reason;
            }
    if (words.empty())
        return std::nullopt;
    return pspWords(words);
}

std::optional<std::int64_t> utcMillisecondsOf(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The size test comes before the fixed positions are indexed, and the chain stops at the first
    // failure, so a short text is never read past its end. 20 is the shortest form, with no
    // fraction and a 'Z'.
    if (!digitsAt(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !digitsAt(text, 5, 2, month)
        || text[7] != '-' || !digitsAt(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't')
        || !digitsAt(text, 11, 2, hour) || text[13] != ':' || !digitsAt(text, 14, 2, minute) || text[16] != ':'
        || !digitsAt(text, 17, 2, second))
        return std::nullopt;
    std::size_t at = 19;
    std::int64_t milliseconds = 0;
    if (at < text.size() && text[at] == '.') {
        const std::size_t first = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Digits after the third are skipped, not rounded: ".123987" gives 123.
            if (at - first < 3)
                milliseconds = milliseconds * 10 + (text[at] - '0');
            ++at;
        }
        if (at == first)
            return std::nullopt;
        // Shorter fractions are scaled up to milliseconds: ".5" was read as 5 and becomes 500.
        for (std::size_t digits = at - first; digits < 3; ++digits)
            milliseconds *= 10;
    }
    int offsetMinutes = 0;
    if (at + 1 == text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        offsetMinutes = 0;
    } else {
        int offsetHour = 0, offsetMinute = 0;
        // Exactly six characters must remain, so this also refuses a text with no offset or with
        // something after it, and makes the positions that follow valid to read.
        if (at + 6 != text.size() || (text[at] != '+' && text[at] != '-') || !digitsAt(text, at + 1, 2, offsetHour)
            || text[at + 3] != ':' || !digitsAt(text, at + 4, 2, offsetMinute) || offsetHour > 23 || offsetMinute > 59)
            return std::nullopt;
        offsetMinutes = (text[at] == '-' ? -1 : 1) * (offsetHour * 60 + offsetMinute);
    }
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{unsigned(month)}, std::chrono::day{unsigned(day)}};
    // date.ok() refuses days such as 30 February. Second 60 is let through for a leap second and
    // counts as the first second of the next minute.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    // Local time less its offset is UTC. For 14:32:00.5-03:00 the offset is -180, so the minutes
    // become 32 + 180 = 212, and 14 h plus 212 min is 17:32; the 500 ms are added last. Minutes
    // outside 0 to 59 are fine here, since these are durations, and may carry into another day.
    const auto moment = sys_days{date} + hours{hour} + minutes{minute - offsetMinutes} + seconds{second};
    return duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count() + milliseconds;
}

std::string rfc3339Utc(std::int64_t utcMilliseconds)
{
    using namespace std::chrono;
    // Milliseconds are dropped, so a caller that needs the end of a window included must round up
    // first, as PspClient::receivedPix does.
    const sys_seconds moment{duration_cast<seconds>(std::chrono::milliseconds(utcMilliseconds))};
    // floor, unlike a cast, goes down for moments before 1970 too, which keeps the time of day
    // from being negative.
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                  int(time.seconds().count()));
    return text.data();
}

std::optional<Amount> apiAmount(std::string_view text)
{
    // The point must have 1 to 10 digits before it and two characters after it. At most 12 digits
    // are then summed, which cannot overflow 64 bits.
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || point > 10 || text.size() != point + 3)
        return std::nullopt;
    std::int64_t centavos = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (at == point)
            continue;
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        // The point is skipped, so the digits add up directly in centavos: "25.50" gives 2550. No
        // floating point is involved, and a sign or a second point fails the digit test.
        centavos = centavos * 10 + (text[at] - '0');
    }
    return Amount{centavos};
}

std::string apiAmountText(Amount amount)
{
    return formatAmount(amount, RegionalSettings{"."});
}

std::string pspWords(std::string_view text)
{
    std::string words = visibleText(text);
    if (words.size() > kWordsLimit) {
        std::size_t cut = kWordsLimit;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character starts
        // at byte 399, byte 400 is one of these, and the cut moves back to 399 to leave the
        // character out whole.
        while (cut > 0 && (static_cast<unsigned char>(words[cut]) & 0xC0) == 0x80)
            --cut; // not inside a character
        words = words.substr(0, cut) + "…";
    }
    return words;
}
