#pragma once

#include <curl/curl.h>

#include <memory>

// libcurl's global set-up. Not thread-safe: call it before any thread that uses libcurl starts.
void initCurlOnce();

struct CurlEasyFree {
    void operator()(CURL* easy) const;
};
struct CurlSlistFree {
    void operator()(curl_slist* list) const;
};
struct CurlMimeFree {
    void operator()(curl_mime* mime) const;
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyFree>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistFree>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeFree>;

// A fresh handle; throws std::runtime_error when libcurl cannot make one.
CurlEasy newCurlEasy();

// Throws std::runtime_error with libcurl's text for any code but CURLE_OK.
void checkCurl(CURLcode code);

template <typename T>
void setCurlOption(CURL* easy, CURLoption option, T value)
{
    checkCurl(curl_easy_setopt(easy, option, value));
}

// Appends one line; the list takes a copy. Throws std::bad_alloc when libcurl cannot.
void appendToList(CurlSlist& list, const char* line);
