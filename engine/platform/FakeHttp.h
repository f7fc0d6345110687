#pragma once
// A transport for tests that answers from a table instead of a network:
// replies by method and address (an exact address first, then the address
// without its "?query"), each after a chosen number of polls (frames), with
// a status and body or a transport error. It records every request it was
// given, so a test can check what went out.
//
//     auto fake = std::make_unique<engine::platform::FakeHttpTransport>();
//     fake->answer("POST", "http://scores.test/php/retrieve_scores.php", {200, "result=1_120_bob"});
//     auto* http = fake.get();
//     engine::Http::setTransport(std::move(fake));

#include "engine/platform/Platform.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

class FakeHttpTransport final : public HttpTransport {
public:
    struct Reply {
        Reply() = default;
        Reply(int status_, std::string body_ = {}, int delayFrames_ = 0)  // NOLINT: {200, "ok"} reads well
            : status(status_), body(std::move(body_)), delayFrames(delayFrames_) {}
        // The transport fails with `error` (status 0, no body).
        static Reply failure(std::string error_, int delayFrames_ = 0) {
            Reply r(0, {}, delayFrames_);
            r.error = std::move(error_);
            return r;
        }

        int status = 200;
        std::string body;
        // Non-empty: the transport fails with this (status 0, no body).
        std::string error;
        // Polls after the start before the reply arrives; 0 answers at the next
        // poll, a negative number never answers.
        int delayFrames = 0;
    };

    // Requests with no entry fail as a refused connection would.
    void answer(const std::string& method, const std::string& url, Reply reply);
    void forget(const std::string& method, const std::string& url);

    RequestId start(const HttpRequestSpec& request) override;
    void poll(std::vector<Finished>& finished) override;
    void cancel(RequestId id) override;

    // Every request started, in order (cancelled ones included).
    const std::vector<HttpRequestSpec>& requests() const { return _requests; }
    // Started and neither answered nor cancelled.
    std::size_t inFlight() const { return _inFlight.size(); }

private:
    struct InFlight {
        RequestId id = 0;
        Reply reply;
        int pollsLeft = 0;
    };
    const Reply* find(const std::string& method, const std::string& url) const;

    std::map<std::pair<std::string, std::string>, Reply> _table;
    std::vector<HttpRequestSpec> _requests;
    std::vector<InFlight> _inFlight;
    RequestId _nextId = 1;
};

}  // namespace engine::platform
