#pragma once
// How a conversation with the PSP failed, as the window and dovrel-cli act on it.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

enum class PspFailure {
    Settings,           // the account is not set up so that a request can go out
    Unreachable,        // no connection, no answer in time
    ServerUntrusted,    // the PSP's certificate is not from a trusted authority, or not for its name
    CertificateRefused, // the PSP refused the client certificate, or it could not be used
    Credentials,        // client ID or secret refused
    Forbidden,          // the credentials lack a scope, or the account this key
    Busy,               // 429 or 503: wait and try again
    Refused,            // any other refusal, with the PSP's own words
    BadAnswer,          // an answer that is not what the standard says
    Stopped,            // the caller asked to stop
};

// A std::runtime_error whose what() is the Portuguese message: what to check, then the PSP's
// own words where it sent any.
class PspError : public std::runtime_error {
public:
    PspError(PspFailure failure, const std::string& message,
             std::optional<std::chrono::seconds> retryAfter = std::nullopt)
        : std::runtime_error(message), mFailure(failure), mRetryAfter(retryAfter)
    {
    }
    PspFailure failure() const { return mFailure; }
    // How long the PSP asked to wait (Retry-After), for Busy.
    std::optional<std::chrono::seconds> retryAfter() const { return mRetryAfter; }

private:
    PspFailure mFailure;
    std::optional<std::chrono::seconds> mRetryAfter;
};
