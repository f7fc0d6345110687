#pragma once
// libcurl, opened the first time the game makes a request. The library and
// what it pulls in (TLS, Kerberos, LDAP, ...) cost several milliseconds to map
// and start at launch and some megabytes of memory, for a feature most
// sessions touch late or never; loading it on demand keeps both out of the
// first frame.

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace engine::platform {

// The functions the transport uses, each bound from "curl_" and its name.
#define SB_CURL_FUNCTIONS(X)                                                                              \
    X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror)         \
    X(slist_append) X(slist_free_all) X(multi_init) X(multi_cleanup) X(multi_add_handle)                \
    X(multi_remove_handle) X(multi_perform) X(multi_info_read) X(multi_strerror)

struct CurlLibrary {
#define SB_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    SB_CURL_FUNCTIONS(SB_CURL_MEMBER)
#undef SB_CURL_MEMBER

    // The library, opened and started once (waiting for that if it is under
    // way). Null (and one log line) when it is not installed or lacks a function we use.
    static const CurlLibrary* get();
    // The same on a thread of its own: the frame loop asks `ready` each frame
    // and takes `get` (which then no longer waits) once it is.
    static void openInBackground();
    static bool ready();
};

}  // namespace engine::platform
