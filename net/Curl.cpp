/*
 * Puts libcurl's C handles under unique_ptr ownership and turns its failures into exceptions.
 */
#include "net/Curl.h"

#include <new>
#include <stdexcept>

void initCurlOnce()
{
    // A static local is initialised once, so later calls do nothing.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

void CurlEasyFree::operator()(CURL* easy) const
{
    curl_easy_cleanup(easy);
}

void CurlSlistFree::operator()(curl_slist* list) const
{
    curl_slist_free_all(list);
}

void CurlMimeFree::operator()(curl_mime* mime) const
{
    curl_mime_free(mime);
}

void checkCurl(CURLcode code)
{
    if (code != CURLE_OK)
        throw std::runtime_error(curl_easy_strerror(code));
}

CurlEasy newCurlEasy()
{
    CurlEasy easy(curl_easy_init());
    if (!easy)
        throw std::runtime_error("libcurl não pôde ser iniciada.");
    return easy;
}

void appendToList(CurlSlist& list, const char* line)
{
    curl_slist* grown = curl_slist_append(list.get(), line);
    if (!grown)
        throw std::bad_alloc();
    // Appending to a non-empty list returns the same head, so the old pointer is released first;
    // reset alone would free the list just grown. On failure the list keeps its lines.
    list.release();
    list.reset(grown);
}
