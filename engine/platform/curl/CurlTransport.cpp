// HTTP over libcurl's multi interface. Nothing here ever waits: start only
// hands the transfer to the multi handle, and poll (once per frame) lets curl
// do whatever reading and writing is ready, then collects finished transfers.
// DNS lookups run on curl's resolver thread, so they do not stall the frame.
// libcurl itself is opened with the first transport (see CurlLibrary.h).

#include "engine/Log.h"
#include "engine/platform/Backends.h"

#include "engine/platform/curl/CurlLibrary.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

namespace {

constexpr const char* USER_AGENT = "SkellowBrumb/1";
constexpr const char* ALLOWED_PROTOCOLS = "http,https";

// Every request handed to any libcurl transport of this process.
std::atomic<std::uint64_t> g_started{0};

struct Transfer {
    const CurlLibrary* curl = nullptr;
    HttpTransport::RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::size_t cap = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy != nullptr) {
            curl->easy_cleanup(easy);
        }
        if (headers != nullptr) {
            curl->slist_free_all(headers);
        }
    }
};

// Keeps the reply, up to the cap. Returning less than was offered makes curl
// abandon the transfer, so a huge reply never sits in memory.
size_t writeReply(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->body.size() + bytes > t->cap) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, bytes);
    return bytes;
}

class CurlTransport final : public HttpTransport {
public:
    explicit CurlTransport(const HttpLimits& limits) : _limits(limits) {
        // Opening libcurl maps a few dozen libraries: that happens beside the
        // frame loop, and requests made meanwhile wait for it here.
        CurlLibrary::openInBackground();
        takeLibraryIfReady();
    }

    ~CurlTransport() override {
        for (auto& [id, t] : _live) {
            if (_multi != nullptr) {
                _curl->multi_remove_handle(_multi, t->easy);
            }
        }
        _live.clear();
        if (_multi != nullptr) {
            _curl->multi_cleanup(_multi);
        }
    }

    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    RequestId start(const HttpRequestSpec& request) override {
        g_started.fetch_add(1, std::memory_order_relaxed);
        const RequestId id = _nextId++;
        if (!takeLibraryIfReady()) {
            _waiting.emplace_back(id, request);
            return id;
        }
        begin(id, request);
        return id;
    }

    void poll(std::vector<Finished>& finished) override {
        if (!_waiting.empty() && takeLibraryIfReady()) {
            auto waiting = std::move(_waiting);
            _waiting.clear();
            for (auto& [id, request] : waiting) {
                begin(id, request);
            }
        }
        for (auto& f : _failedEarly) {
            finished.push_back(std::move(f));
        }
        _failedEarly.clear();
        if (_live.empty() || _multi == nullptr) {
            return;
        }
        int running = 0;
        const CURLMcode pc = _curl->multi_perform(_multi, &running);
        if (pc != CURLM_OK) {
            logLine("http: curl_multi_perform: %s", _curl->multi_strerror(pc));
        }
        int left = 0;
        while (CURLMsg* msg = _curl->multi_info_read(_multi, &left)) {
            if (msg->msg != CURLMSG_DONE) {
                continue;
            }
            Transfer* t = nullptr;
            _curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            if (t == nullptr) {
                continue;
            }
            finished.push_back({t->id, result(*t, msg->data.result)});
            _curl->multi_remove_handle(_multi, t->easy);
            _live.erase(t->id);
        }
    }

    void cancel(RequestId id) override {
        for (auto w = _waiting.begin(); w != _waiting.end(); ++w) {
            if (w->first == id) {
                _waiting.erase(w);
                return;
            }
        }
        auto it = _live.find(id);
        if (it != _live.end()) {
            _curl->multi_remove_handle(_multi, it->second->easy);
            _live.erase(it);
            return;
        }
        for (auto f = _failedEarly.begin(); f != _failedEarly.end(); ++f) {
            if (f->id == id) {
                _failedEarly.erase(f);
                return;
            }
        }
    }

private:
    // Sets a transfer going, or notes why it could not start.
    void begin(RequestId id, const HttpRequestSpec& request) {
        auto t = std::make_unique<Transfer>();
        t->curl = _curl;
        t->id = id;
        t->cap = _limits.maxReplyBytes;
        const std::string problem = prepare(*t, request);
        if (!problem.empty()) {
            _failedEarly.push_back({id, {0, {}, problem}});
            return;
        }
        _live.emplace(id, std::move(t));
    }

    // Takes the library once it is open (false while it is still opening).
    bool takeLibraryIfReady() {
        if (_libraryTaken) {
            return true;
        }
        if (!CurlLibrary::ready()) {
            return false;
        }
        _libraryTaken = true;
        _curl = CurlLibrary::get();
        _multi = _curl != nullptr ? _curl->multi_init() : nullptr;
        if (_curl != nullptr && _multi == nullptr) {
            logLine("http: libcurl could not start; every request will fail");
        }
        return true;
    }

    // Sets the transfer up and adds it to the multi handle; returns what went wrong, or nothing.
    std::string prepare(Transfer& t, const HttpRequestSpec& request) {
        if (_multi == nullptr) {
            return "libcurl is not available";
        }
        if (request.method != "GET" && request.method != "POST") {
            return "method " + request.method + " is not supported";
        }
        t.easy = _curl->easy_init();
        if (t.easy == nullptr) {
            return "libcurl could not make a transfer";
        }
        CURL* e = t.easy;
        bool ok = true;
        auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
        set(_curl->easy_setopt(e, CURLOPT_URL, request.url.c_str()));
        set(_curl->easy_setopt(e, CURLOPT_PRIVATE, &t));
        set(_curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText));
        set(_curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &writeReply));
        set(_curl->easy_setopt(e, CURLOPT_WRITEDATA, &t));
        set(_curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
        set(_curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS));
        set(_curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS));
        // A form sent with POST (a score, enciphered) goes to the address it was
        // meant for or nowhere: a 3xx answer is the answer, never a cue to send
        // it, or a GET in its place, to wherever the reply points.
        set(_curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.method == "POST" ? 0L : 1L));
        set(_curl->easy_setopt(e, CURLOPT_MAXREDIRS, _limits.maxRedirects));
        set(_curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, _limits.connectTimeoutMs));
        set(_curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, _limits.totalTimeoutMs));
        set(_curl->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_limits.maxReplyBytes)));
        set(_curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
        set(_curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
        set(_curl->easy_setopt(e, CURLOPT_USERAGENT, USER_AGENT));
        if (request.method == "POST") {
            set(_curl->easy_setopt(e, CURLOPT_POST, 1L));
            set(_curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())));
            set(_curl->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str()));
            // No "100 continue" round trip: the bodies are small.
            t.headers = _curl->slist_append(t.headers, "Expect:");
            if (!request.contentType.empty()) {
                const std::string header = "Content-Type: " + request.contentType;
                t.headers = _curl->slist_append(t.headers, header.c_str());
            }
            set(_curl->easy_setopt(e, CURLOPT_HTTPHEADER, t.headers));
        }
        if (!ok) {
            return "the request could not be set up";
        }
        if (_curl->multi_add_handle(_multi, e) != CURLM_OK) {
            return "libcurl refused the request";
        }
        return {};
    }

    HttpResponse result(Transfer& t, CURLcode code) const {
        HttpResponse r;
        if (code == CURLE_OK) {
            long status = 0;
            _curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            r.status = static_cast<int>(status);
            r.body = std::move(t.body);
            return r;
        }
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "reply larger than " + std::to_string(_limits.maxReplyBytes) + " bytes";
        } else if (t.errorText[0] != '\0') {
            r.error = t.errorText;
        } else {
            r.error = _curl->easy_strerror(code);
        }
        t.body.clear();
        t.body.shrink_to_fit();
        return r;
    }

    HttpLimits _limits;
    bool _libraryTaken = false;
    const CurlLibrary* _curl = nullptr;
    CURLM* _multi = nullptr;
    // Made before libcurl was open: started once it is.
    std::vector<std::pair<RequestId, HttpRequestSpec>> _waiting;
    RequestId _nextId = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> _live;
    std::vector<Finished> _failedEarly;
};

}  // namespace

std::unique_ptr<HttpTransport> createCurlTransport(const HttpLimits& limits) {
    return std::make_unique<CurlTransport>(limits);
}

std::uint64_t curlRequestsStarted() {
    return g_started.load(std::memory_order_relaxed);
}

}  // namespace engine::platform
