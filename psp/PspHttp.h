#pragma once
// One HTTPS request to the PSP, over mutual TLS.

#include "net/Tls.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers; // "Name: value"
    std::string body;
    std::string basicUser; // with basicPassword: HTTP Basic authentication, when not empty
    std::string basicPassword;
};

struct HttpAnswer {
    long status = 0;
    std::string body;
    std::optional<std::chrono::seconds> retryAfter;
};

// The longest answer taken: a page of received Pix is tens of kilobytes.
inline constexpr std::size_t kLongestAnswer = 4 * 1024 * 1024;

// Sends request and answers what came back, whatever its status. Throws PspError when no answer
// came: unreachable, the PSP's certificate untrusted, the client certificate unusable or
// refused in the handshake, an answer over kLongestAnswer, or stop set meanwhile.
HttpAnswer exchange(const HttpRequest& request, const TlsSettings& tls, const std::atomic<bool>* stop = nullptr);
