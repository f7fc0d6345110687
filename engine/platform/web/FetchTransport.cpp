// HTTP through the browser's fetch. The browser does the waiting: its callbacks
// arrive on the page's only thread between two frames and are only queued
// here; poll hands them to the engine in the frame's network phase, as the
// curl transport does on the desktop.

#include "engine/Log.h"
#include "engine/platform/web/WebBackends.h"

#include <emscripten/fetch.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace engine::platform {

namespace {

class FetchTransport;
// The live transport, for the browser's callbacks; a callback that comes after
// it is gone finds nothing and does nothing.
FetchTransport* g_live = nullptr;

class FetchTransport final : public HttpTransport {
public:
    explicit FetchTransport(const HttpLimits& limits) : _limits(limits) { g_live = this; }

    ~FetchTransport() override {
        g_live = nullptr;
        for (auto& [id, fetch] : _running) {
            emscripten_fetch_close(fetch);
        }
    }

    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    RequestId start(const HttpRequestSpec& request) override {
        const RequestId id = _nextId++;
        if (request.method != "GET" && request.method != "POST") {
            _finished.push_back({id, {0, {}, "method " + request.method + " is not supported"}});
            return id;
        }
        if (request.url.empty()) {
            _finished.push_back({id, {0, {}, "no address"}});
            return id;
        }
        Outgoing& out = _outgoing[id];
        out.method = request.method;
        out.body = request.body;
        out.contentType = request.contentType;
        out.headers = {"Content-Type", out.contentType.c_str(), nullptr};

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, out.method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(_limits.totalTimeoutMs > 0 ? _limits.totalTimeoutMs : 0);
        attr.onsuccess = &FetchTransport::onDone;
        attr.onerror = &FetchTransport::onDone;
        attr.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        if (out.method == "POST") {
            attr.requestData = out.body.data();
            attr.requestDataSize = out.body.size();
            if (!out.contentType.empty()) {
                attr.requestHeaders = out.headers.data();
            }
        }
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
        if (fetch == nullptr) {
            _outgoing.erase(id);
            _finished.push_back({id, {0, {}, "the browser would not start the request"}});
            return id;
        }
        _running[id] = fetch;
        return id;
    }

    void poll(std::vector<Finished>& finished) override {
        for (auto& f : _finished) {
            finished.push_back(std::move(f));
        }
        _finished.clear();
    }

    void cancel(RequestId id) override {
        if (auto it = _running.find(id); it != _running.end()) {
            emscripten_fetch_close(it->second);  // aborts it; no callback follows
            _running.erase(it);
        }
        _outgoing.erase(id);
        for (auto it = _finished.begin(); it != _finished.end(); ++it) {
            if (it->id == id) {
                _finished.erase(it);
                break;
            }
        }
    }

private:
    struct Outgoing {
        std::string method;
        std::string body;
        std::string contentType;
        std::vector<const char*> headers;
    };

    static void onDone(emscripten_fetch_t* fetch) {
        const auto id = static_cast<RequestId>(reinterpret_cast<std::uintptr_t>(fetch->userData));
        FetchTransport* self = g_live;
        if (self == nullptr || self->_running.erase(id) == 0) {
            emscripten_fetch_close(fetch);
            return;
        }
        self->_outgoing.erase(id);
        HttpResponse response;
        if (fetch->status == 0) {
            // No HTTP answer at all: refused, unreachable, timed out or blocked by the browser.
            response.error = "no reply from the server (network error or timeout)";
        } else if (fetch->numBytes > self->_limits.maxReplyBytes) {
            response.error = "reply larger than " + std::to_string(self->_limits.maxReplyBytes) + " bytes";
        } else {
            response.status = fetch->status;
            if (fetch->data != nullptr && fetch->numBytes > 0) {
                response.body.assign(fetch->data, std::size_t(fetch->numBytes));
            }
        }
        self->_finished.push_back({id, std::move(response)});
        emscripten_fetch_close(fetch);
    }

    HttpLimits _limits;
    RequestId _nextId = 1;
    std::map<RequestId, emscripten_fetch_t*> _running;
    std::map<RequestId, Outgoing> _outgoing;  // what the browser reads while sending
    std::vector<Finished> _finished;
};

}  // namespace

std::unique_ptr<HttpTransport> createFetchTransport(const HttpLimits& limits) {
    return std::make_unique<FetchTransport>(limits);
}

}  // namespace engine::platform
