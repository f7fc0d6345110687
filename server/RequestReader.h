#pragma once
// Reads HTTP/1.x requests out of the bytes of one connection, strictly: the
// request line, the header fields, and the body by exactly one framing
// (RFC 9112). Whatever cannot be read for sure is refused with the status to
// answer, and the connection is then closed, so two readers (a proxy in front
// and this server) can never see different requests in the same bytes.
//
// It owns no socket: feed it what arrives, take the requests it has read.

#include <cstddef>
#include <string>
#include <string_view>

namespace scoreserver {

struct HttpRequest {
    std::string method;
    // The path without its query, percent-decoded.
    std::string path;
    std::string body;
    // False for HTTP/1.0 without "Connection: keep-alive", or any "Connection: close".
    bool keepAlive = true;
    bool head = false;
};

class RequestReader final {
public:
    enum class Step {
        NeedMore,    // nothing whole yet; feed more bytes
        Request,     // request() holds the next request
        Refused,     // refusal() holds the status and reason; answer it and close
    };

    struct Refusal {
        int status = 400;
        std::string reason;
    };

    // Longest request line with its header fields, and most header fields.
    static constexpr std::size_t MAX_HEAD_BYTES = 16 * 1024;
    static constexpr int MAX_FIELDS = 100;

    explicit RequestReader(std::size_t maxBody) : _maxBody(maxBody) {}
    // A body cap for each path instead (at most maxBody), read once the head is in.
    RequestReader(std::size_t maxBody, std::size_t (*capFor)(const std::string& path))
        : _maxBody(maxBody), _capFor(capFor) {}

    // Adds bytes from the wire.
    void feed(std::string_view bytes) { _in.append(bytes.data(), bytes.size()); }
    // Reads on from what has been fed. After Request, call again for a pipelined next one.
    Step next();
    const HttpRequest& request() const { return _request; }
    const Refusal& refusal() const { return _refusal; }
    // The head of the request being read asks "Expect: 100-continue" and its body has not come yet.
    bool wantsContinue() const { return _state == State::Body && _expectContinue && !_continueAnswered; }
    void continueAnswered() { _continueAnswered = true; }
    // True while part of a request (not yet whole) has come.
    bool midRequest() const { return _state != State::Head || !_in.empty(); }
    std::size_t buffered() const { return _in.size(); }

private:
    enum class State { Head, Body, Chunks, Done };

    Step refuse(int status, std::string reason);
    Step readHead();
    Step readBody();
    Step readChunks();

    std::size_t _maxBody;
    std::size_t (*_capFor)(const std::string& path) = nullptr;
    std::size_t _bodyCap = 0;  // the request being read's
    std::string _in;
    HttpRequest _request;
    Refusal _refusal;
    State _state = State::Head;
    std::size_t _length = 0;         // the body's declared length
    std::size_t _chunkLeft = 0;      // bytes left in the current chunk
    bool _inChunk = false;
    bool _inTrailers = false;
    bool _expectContinue = false;
    bool _continueAnswered = false;
};

// The value of one hexadecimal digit, or -1.
int hexValue(char c);

// The reason phrase for a status this server answers with.
const char* reasonPhrase(int status);

}  // namespace scoreserver
