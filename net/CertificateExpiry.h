#pragma once
// When the client certificate the bank issued stops being valid, and the warning that tells
// the merchant in time: a certificate that lapses silently stops every payment being confirmed.

#include "net/Tls.h"

#include <chrono>
#include <optional>
#include <string>

// How long before its end a certificate is warned of.
inline constexpr std::chrono::days kCertificateWarningPeriod{30};

// The moment certificate stops being valid (its notAfter). Throws std::runtime_error with the
// message to show when the file cannot be read, holds no certificate, or the password does not
// open it.
std::chrono::system_clock::time_point certificateValidUntil(const ClientCertificate& certificate);

// "O certificado do cliente venceu em 01/02/2020..." or "... vence em 28/07/2026 (em 10 dias)...",
// the date in the local time zone; none while it stays valid beyond kCertificateWarningPeriod.
std::optional<std::string> certificateExpiryWarning(std::chrono::system_clock::time_point validUntil,
                                                    std::chrono::system_clock::time_point now);
