/*
 * Keeps one process-wide list of requests and delivers their results through callbacks. A request
 * goes straight to the transport, or waits in a held list while holding is on. Nothing completes
 * until poll runs: it collects finished responses, fills in the shared HttpRequest and then calls
 * back on the polling thread. Requests are matched to responses by the id the transport gave at
 * start, and cancelling removes the entry so that its callback cannot run.
 */
#include "engine/Http.h"

#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/platform/Backends.h"
#if defined(__EMSCRIPTEN__)
#include "engine/platform/web/WebBackends.h"
#endif

#include <map>

namespace engine {

namespace {

struct Pending {
    std::shared_ptr<HttpRequest> request;
    HttpCallback onDone;
    Ref<Component> owner;
    // Tells a request that never had an owner from one whose owner is gone; the Ref is null in
    // both cases.
    bool hasOwner = false;
};

struct Held {
    platform::HttpRequestSpec spec;
    Pending pending;
};

struct ClientState {
    std::unique_ptr<platform::HttpTransport> transport;
    bool holding = false;
    std::vector<Held> held;
    std::map<platform::HttpTransport::RequestId, Pending> pending;
    std::vector<platform::HttpTransport::Finished> finished;  // reused every frame
};

ClientState& state() {
    static ClientState s;
    return s;
}

// The platform's transport is created on first need, unless setTransport has already supplied one.
platform::HttpTransport& transport() {
    ClientState& s = state();
    if (!s.transport) {
#if defined(__EMSCRIPTEN__)
        s.transport = platform::createFetchTransport();
#else
        s.transport = platform::createCurlTransport();
#endif
    }
    return *s.transport;
}

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

}  // namespace

std::shared_ptr<HttpRequest> Http::start(platform::HttpRequestSpec spec, HttpCallback onDone, Component* owner) {
    auto request = std::make_shared<HttpRequest>();
    request->_method = spec.method;
    request->_url = spec.url;
    Pending p;
    p.request = request;
    p.onDone = std::move(onDone);
    if (owner != nullptr) {
        p.owner = Ref<Component>(owner);
        p.hasOwner = true;
    }
    ClientState& s = state();
    // The caller gets the same kind of handle either way, so a held request can be cancelled
    // before the transport has seen it.
    if (s.holding) {
        s.held.push_back({std::move(spec), std::move(p)});
        return request;
    }
    const auto id = transport().start(spec);
    s.pending[id] = std::move(p);
    return request;
}

// Turning the hold on affects later requests only. Turning it off either starts the waiting ones
// in the order they were made or, with startHeld false, drops them without calling back.
void Http::hold(bool held, bool startHeld) {
    ClientState& s = state();
    s.holding = held;
    if (!held && !startHeld) {
        s.held.clear();
    }
    if (held || s.held.empty()) {
        return;
    }
    // The list is moved out so that the loop does not walk shared state, and cleared because a
    // moved-from vector has no guaranteed contents.
    auto waiting = std::move(s.held);
    s.held.clear();
    for (auto& h : waiting) {
        const auto id = transport().start(h.spec);
        s.pending[id] = std::move(h.pending);
    }
}

platform::HttpRequestSpec Http::formPost(const std::string& url, const HttpFields& fields) {
    platform::HttpRequestSpec spec;
    spec.method = "POST";
    spec.url = url;
    spec.body = formEncode(fields);
    spec.contentType = "application/x-www-form-urlencoded";
    return spec;
}

std::shared_ptr<HttpRequest> Http::get(const std::string& url, HttpCallback onDone) {
    return start({"GET", url, {}, {}}, std::move(onDone), nullptr);
}

std::shared_ptr<HttpRequest> Http::get(const std::string& url, Component& owner, HttpCallback onDone) {
    return start({"GET", url, {}, {}}, std::move(onDone), &owner);
}

std::shared_ptr<HttpRequest> Http::post(const std::string& url, const HttpFields& fields, HttpCallback onDone) {
    return start(formPost(url, fields), std::move(onDone), nullptr);
}

std::shared_ptr<HttpRequest> Http::post(const std::string& url, const HttpFields& fields, Component& owner,
                                        HttpCallback onDone) {
    return start(formPost(url, fields), std::move(onDone), &owner);
}

// Matches by handle identity, first among the held requests, then among those in flight. A request
// that has already finished is in neither list, and the call does nothing.
void Http::cancel(const std::shared_ptr<HttpRequest>& request) {
    ClientState& s = state();
    for (auto it = s.held.begin(); it != s.held.end(); ++it) {
        if (it->pending.request == request) {
            s.held.erase(it);
            return;
        }
    }
    for (auto it = s.pending.begin(); it != s.pending.end(); ++it) {
        if (it->second.request == request) {
            if (s.transport) {
                s.transport->cancel(it->first);
            }
            s.pending.erase(it);
            return;
        }
    }
}

void Http::poll() {
    ClientState& s = state();
    if (!s.transport || s.pending.empty()) {
        return;
    }
    s.finished.clear();
    s.transport->poll(s.finished);
    if (s.finished.empty()) {
        return;
    }
    // Take the finished ones out first: a callback may start (or cancel) requests.
    std::vector<std::pair<Pending, platform::HttpResponse>> done;
    done.reserve(s.finished.size());
    for (auto& f : s.finished) {
        auto it = s.pending.find(f.id);
        if (it == s.pending.end()) {
            continue;  // cancelled meanwhile
        }
        done.emplace_back(std::move(it->second), std::move(f.response));
        s.pending.erase(it);
    }
    s.finished.clear();
    for (auto& [p, response] : done) {
        HttpRequest& r = *p.request;
        r._done = true;
        // A transport error leaves status 0 and an empty body. A reply such as 404 keeps its
        // status and body but also gets the error text "HTTP 404".
        r._status = response.error.empty() ? response.status : 0;
        r._body = response.error.empty() ? std::move(response.body) : std::string();
        if (!response.error.empty()) {
            r._error = response.error;
        } else if (!isSuccess(r._status)) {
            r._error = "HTTP " + std::to_string(r._status);
        }
        Trace::Event("http").field("method", r._method).field("url", r._url).field("status", r._status).emit();
        if (!r._error.empty()) {
            logDetail("http: %s %s failed: %s", r._method.c_str(), r._url.c_str(), r._error.c_str());
        }
        // The owner is checked just before the call, so one destroyed by an earlier callback in
        // this batch is not called. The request itself is filled in and traced regardless.
        if (p.onDone && (!p.hasOwner || p.owner)) {
            p.onDone(r);
        }
    }
}

std::size_t Http::pending() {
    return state().pending.size() + state().held.size();
}

void Http::setTransport(std::unique_ptr<platform::HttpTransport> transport) {
    // Requests in flight belong to the old transport, so they are cancelled there before it is
    // replaced. Passing null makes the next start create the platform's default.
    reset();
    state().transport = std::move(transport);
}

// Drops everything without calling back, and also lifts a hold.
void Http::reset() {
    ClientState& s = state();
    if (s.transport) {
        for (const auto& [id, p] : s.pending) {
            s.transport->cancel(id);
        }
    }
    s.pending.clear();
    s.holding = false;
    s.held.clear();
    s.finished.clear();
    s.transport.reset();
}

std::string Http::urlEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Bytes above 127 may be negative as plain char, which would spoil the table index below.
        // As unsigned, 0xE9 splits into 14 and 9 and becomes %E9.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 0x0F]);
        }
    }
    return out;
}

std::string Http::formEncode(const HttpFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // After the first pair the output holds at least an equals sign, so this test is enough to
        // place separators, as in a=1&b=x+y. No fields give an empty string.
        if (!out.empty()) {
            out.push_back('&');
        }
        out += urlEncode(name);
        out.push_back('=');
        out += urlEncode(value);
    }
    return out;
}

}  // namespace engine
