/*
 * Answers HTTP requests from a table. start copies the matching reply into _inFlight, so later
 * answer or forget calls do not change a request already started; poll counts the delays down and
 * hands over the replies that are due.
 */
#include "engine/platform/FakeHttp.h"

namespace engine::platform {

void FakeHttpTransport::answer(const std::string& method, const std::string& url, Reply reply) {
    _table[{method, url}] = std::move(reply);
}

void FakeHttpTransport::forget(const std::string& method, const std::string& url) {
    _table.erase({method, url});
}

const FakeHttpTransport::Reply* FakeHttpTransport::find(const std::string& method, const std::string& url) const {
    auto it = _table.find({method, url});
    if (it == _table.end()) {
        it = _table.find({method, url.substr(0, url.find('?'))});
    }
    return it == _table.end() ? nullptr : &it->second;
}

HttpTransport::RequestId FakeHttpTransport::start(const HttpRequestSpec& request) {
    _requests.push_back(request);
    InFlight f;
    f.id = _nextId++;
    if (const Reply* r = find(request.method, request.url)) {
        f.reply = *r;
    } else {
        f.reply.status = 0;
        f.reply.error = "Couldn't connect to server";
    }
    f.pollsLeft = f.reply.delayFrames;
    _inFlight.push_back(std::move(f));
    return _inFlight.back().id;
}

void FakeHttpTransport::poll(std::vector<Finished>& finished) {
    std::vector<InFlight> still;
    for (auto& f : _inFlight) {
        if (f.pollsLeft < 0) {
            still.push_back(std::move(f));
            continue;
        }
        // With a delay of 2, two polls count down and the third delivers.
        if (f.pollsLeft > 0) {
            --f.pollsLeft;
            still.push_back(std::move(f));
            continue;
        }
        HttpResponse r;
        if (f.reply.error.empty()) {
            r.status = f.reply.status;
            r.body = f.reply.body;
        } else {
            r.error = f.reply.error;
        }
        finished.push_back({f.id, std::move(r)});
    }
    _inFlight = std::move(still);
}

void FakeHttpTransport::cancel(RequestId id) {
    // A cancelled request never appears in finished; an unknown id is ignored.
    for (auto it = _inFlight.begin(); it != _inFlight.end(); ++it) {
        if (it->id == id) {
            _inFlight.erase(it);
            return;
        }
    }
}

}  // namespace engine::platform
