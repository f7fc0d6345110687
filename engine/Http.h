#pragma once
// The game's HTTP client: GET for text and pictures, form-encoded POST, all
// asynchronous. A request never blocks the frame loop; it finishes during the
// "finished network requests" phase of some later frame, where its caller
// either polls the request object or is called back:
//
//     // poll it
//     _request = engine::Http::get(url);
//     ...
//     if (_request && _request->isDone() && _request->error().empty()) { use(_request->text()); }
//
//     // or be called back, but only while this component is still alive
//     engine::Http::post(url, {{"game_name", id}, {"min_rank", "1"}}, *this,
//                        [this](const engine::HttpRequest& r) { onScores(r.text()); });
//
// Every finished request writes one trace event,
//     {"event":"http","method":"GET","url":"...","status":200}
// with status 0 when the transport failed. Bodies are never traced or logged.
//
// The transport is libcurl (the browser's fetch in the web build) unless a
// test installs another (FakeHttpTransport, or the real one with short
// limits). Failures of any kind end the request with an error; nothing here
// throws or crashes on what a server sends.

#include "engine/GameObject.h"
#include "engine/platform/Platform.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One request as its caller sees it. Shared between the caller and the client,
// so dropping the caller's copy does not cancel anything.
class HttpRequest final {
public:
    bool isDone() const { return _done; }
    // Empty while running and when the request succeeded (the transport worked
    // and the status is 2xx). Otherwise says why: a transport failure ("timed
    // out", "reply larger than ...") or the status ("HTTP 500").
    const std::string& error() const { return _error; }
    // The server's status; 0 while running and after a transport failure.
    int status() const { return _status; }
    // The reply body, whatever the status (empty after a transport failure).
    const std::string& text() const { return _body; }
    // The same body, for pictures and other binary replies.
    const std::string& bytes() const { return _body; }
    bool succeeded() const { return _done && _error.empty(); }

    const std::string& method() const { return _method; }
    const std::string& url() const { return _url; }

private:
    friend class Http;
    std::string _method;
    std::string _url;
    std::string _body;
    std::string _error;
    int _status = 0;
    bool _done = false;
};

using HttpCallback = std::function<void(const HttpRequest&)>;
// Form fields, sent in the order given.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

class Http final {
public:
    // Requests. The overloads with an owner run the callback only if the owner
    // (a component) has not been destroyed by then.
    static std::shared_ptr<HttpRequest> get(const std::string& url, HttpCallback onDone = {});
    static std::shared_ptr<HttpRequest> get(const std::string& url, Component& owner, HttpCallback onDone);
    static std::shared_ptr<HttpRequest> post(const std::string& url, const HttpFields& fields,
                                             HttpCallback onDone = {});
    static std::shared_ptr<HttpRequest> post(const std::string& url, const HttpFields& fields, Component& owner,
                                             HttpCallback onDone);
    // Drops a running request: it never finishes and its callback never runs.
    static void cancel(const std::shared_ptr<HttpRequest>& request);

    // Once per frame (the engine calls it): finishes what the transport has
    // finished, writes their trace events and runs their callbacks.
    static void poll();
    // Requests started and not finished yet.
    static std::size_t pending();

    // Installs the transport (tests); nullptr goes back to libcurl, made when first needed.
    static void setTransport(std::unique_ptr<platform::HttpTransport> transport);
    // While held, requests wait here and no transport is made (nor its library
    // opened): a window's first frame goes out before any network work begins.
    // Letting go starts the waiting requests, in the order they were made, or
    // drops them (`startHeld` false: the program is closing before its first frame).
    static void hold(bool held, bool startHeld = true);
    // Cancels every request and drops the transport (between tests).
    static void reset();

    // Encoding of form bodies: letters, digits and "-._~" stay, a space becomes
    // "+", every other byte becomes %XX.
    static std::string urlEncode(std::string_view text);
    static std::string formEncode(const HttpFields& fields);

private:
    static std::shared_ptr<HttpRequest> start(platform::HttpRequestSpec spec, HttpCallback onDone, Component* owner);
    static platform::HttpRequestSpec formPost(const std::string& url, const HttpFields& fields);
};

}  // namespace engine
