/*
 * Turns the end of a certificate and the current moment into the Portuguese warning to show, or
 * into nothing when the end is far off. Both moments are passed in, so the clock is not read here;
 * besides them the text depends on the local time zone alone.
 */
#include "net/CertificateExpiry.h"

#include "platform/LocalTime.h"

#include <cstdio>

namespace {

// dd/mm/aaaa in the local time zone.
std::string localDate(std::chrono::system_clock::time_point moment)
{
    const LocalTime local =
        localTimeAt(std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count());
    char text[16];
    // The remainders bound the width of each field, so the text fits the 16 bytes whatever the
    // values are.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", local.day % 100, local.month % 100, local.year % 10000);
    return text;
}

} // namespace

std::optional<std::string> certificateExpiryWarning(std::chrono::system_clock::time_point validUntil,
                                                    std::chrono::system_clock::time_point now)
{
    const std::string date = localDate(validUntil);
    // An end equal to now counts as past, so below this point the time left is positive and the
    // rounded-up day count is at least 1.
    if (validUntil <= now)
        return "O certificado do cliente venceu em " + date
               + ": peça um novo ao banco e indique-o em Conta Pix (API). Até lá, os pagamentos não são confirmados.";
    if (validUntil - now > kCertificateWarningPeriod)
        return std::nullopt;
    // Whole days left, a part of a day counting as one: "em 1 dia" until the very end.
    const auto days = std::chrono::ceil<std::chrono::days>(validUntil - now).count();
    // With 9 days and 1 hour left, days is 10 and the text says "em 10 dias".
    return "O certificado do cliente vence em " + date + " (em " + std::to_string(days) + (days == 1 ? " dia" : " dias")
           + "): peça um novo ao banco antes disso e indique-o em Conta Pix (API).";
}
