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
    bool ok = true;
#define SB_CURL_BIND(name) ok = ok && bind(handle, "curl_" #name, lib.name);
    SB_CURL_FUNCTIONS(SB_CURL_BIND)
#undef SB_CURL_BIND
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

// The one opening, on a thread of its own, started by whoever asks first.
std::shared_future<const CurlLibrary*> start() {
    Opening& o = opening();
    std::lock_guard<std::mutex> hold(o.lock);
    if (!o.result.valid()) {
        o.result = std::async(std::launch::async, open).share();
    }
    return o.result;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    return start().get();
}

void CurlLibrary::openInBackground() {
    start();
}

bool CurlLibrary::ready() {
    return start().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace engine::platform
