#pragma once

#include <string>

#include <curl/curl.h>

#include "model/SharedLibrary.h"

namespace vesk {

// The libcurl functions the transport calls, as (member, function) pairs.
#define VESK_CURL_FUNCTIONS(X)                                                                                         \
    X(globalInit, curl_global_init)                                                                                    \
    X(easyInit, curl_easy_init)                                                                                        \
    X(easyCleanup, curl_easy_cleanup)                                                                                  \
    X(easyReset, curl_easy_reset)                                                                                      \
    X(easySetopt, curl_easy_setopt)                                                                                    \
    X(easyGetinfo, curl_easy_getinfo)                                                                                  \
    X(multiInit, curl_multi_init)                                                                                      \
    X(multiCleanup, curl_multi_cleanup)                                                                                \
    X(multiAddHandle, curl_multi_add_handle)                                                                           \
    X(multiRemoveHandle, curl_multi_remove_handle)                                                                     \
    X(multiPerform, curl_multi_perform)                                                                                \
    X(multiPoll, curl_multi_poll)                                                                                      \
    X(multiWakeup, curl_multi_wakeup)                                                                                  \
    X(multiInfoRead, curl_multi_info_read)                                                                             \
    X(slistAppend, curl_slist_append)                                                                                  \
    X(slistFreeAll, curl_slist_free_all)                                                                               \
    X(urlNew, curl_url)                                                                                                \
    X(urlSet, curl_url_set)                                                                                            \
    X(urlGet, curl_url_get)                                                                                            \
    X(urlCleanup, curl_url_cleanup)                                                                                    \
    X(free, curl_free)

// libcurl, loaded at the first request rather than linked: a program that links the engine does not map libcurl
// and its TLS, compression, name-lookup and directory libraries at start, and one that never sends a request
// never maps them at all.
struct CurlLibrary {
#define VESK_CURL_MEMBER(member, function) decltype(&::function) member = nullptr;
    VESK_CURL_FUNCTIONS(VESK_CURL_MEMBER)
#undef VESK_CURL_MEMBER

    // Empty when the library was loaded, had every function and initialised; otherwise why not.
    std::string problem;

    bool isUsable() const
    {
        return problem.empty();
    }

    // Resolves every function and initialises libcurl; a library that cannot be used is reported on standard
    // error. Made once per library, through SharedLibrary::table<CurlLibrary>.
    explicit CurlLibrary(SharedLibrary& library);
};

} // namespace vesk
