#include "engine/platform/curl/CurlLibrary.h"

#include "engine/Log.h"

#include <dlfcn.h>

#include <chrono>
#include <future>
#include <mutex>

namespace engine::platform {

namespace {

template <typename F>
bool bind(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (out == nullptr) {
        logLine("http: libcurl has no %s; every request will fail", name);
        return false;
    }
    return true;
}

const CurlLibrary* open() {
    // The soname every libcurl 7.x and 8.x answers to; the unversioned name
    // only exists where the development files are installed.
    void* handle = nullptr;
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}) {
        handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            break;
        }
    }
    if (handle == nullptr) {
        const char* why = dlerror();
        logLine("http: libcurl could not be loaded (%s); every request will fail", why != nullptr ? why : "not found");
        return nullptr;
    }
    static CurlLibrary lib;
    const bool ok = bind(handle, "curl_global_init", lib.global_init) &&
                    bind(handle, "curl_easy_init", lib.easy_init) &&
                    bind(handle, "curl_easy_cleanup", lib.easy_cleanup) &&
                    bind(handle, "curl_easy_setopt", lib.easy_setopt) &&
                    bind(handle, "curl_easy_getinfo", lib.easy_getinfo) &&
                    bind(handle, "curl_easy_strerror", lib.easy_strerror) &&
                    bind(handle, "curl_slist_append", lib.slist_append) &&
                    bind(handle, "curl_slist_free_all", lib.slist_free_all) &&
                    bind(handle, "curl_multi_init", lib.multi_init) &&
                    bind(handle, "curl_multi_cleanup", lib.multi_cleanup) &&
                    bind(handle, "curl_multi_add_handle", lib.multi_add_handle) &&
                    bind(handle, "curl_multi_remove_handle", lib.multi_remove_handle) &&
                    bind(handle, "curl_multi_perform", lib.multi_perform) &&
                    bind(handle, "curl_multi_info_read", lib.multi_info_read) &&
                    bind(handle, "curl_multi_strerror", lib.multi_strerror);
    if (!ok) {
        return nullptr;
    }
    if (const CURLcode c = lib.global_init(CURL_GLOBAL_DEFAULT); c != CURLE_OK) {
        logLine("http: libcurl could not start (%s); every request will fail", lib.easy_strerror(c));
        return nullptr;
    }
    // Kept open for the life of the process: its threads and TLS state outlive any one transfer.
    return &lib;
}

struct Opening {
    std::mutex lock;
    std::shared_future<const CurlLibrary*> result;
};

Opening& opening() {
    static Opening o;
    return o;
}

std::shared_future<const CurlLibrary*> start(std::launch how) {
    Opening& o = opening();
    std::lock_guard<std::mutex> hold(o.lock);
    if (!o.result.valid()) {
        o.result = std::async(how, open).share();
    }
    return o.result;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    return start(std::launch::deferred).get();
}

void CurlLibrary::openInBackground() {
    start(std::launch::async);
}

bool CurlLibrary::ready() {
    const auto result = start(std::launch::async);
    return result.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

}  // namespace engine::platform
