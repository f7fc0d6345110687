#pragma once
// libcurl, opened the first time the game makes a request. The library and
// what it pulls in (TLS, Kerberos, LDAP, ...) cost several milliseconds to map
// and start at launch and some megabytes of memory, for a feature most
// sessions touch late or never; loading it on demand keeps both out of the
// first frame.

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace engine::platform {

struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;

    // Opens the library and starts it, once, on first call. Null (and one
    // log line) when it is not installed or lacks a function we use.
    static const CurlLibrary* get();
    // The same on a thread of its own: the frame loop asks `ready` each frame
    // and takes `get` (which then no longer waits) once it is.
    static void openInBackground();
    static bool ready();
};

}  // namespace engine::platform
