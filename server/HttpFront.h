#pragma once
// The score server's HTTP side, made to stay up on an open network: GNU
// libmicrohttpd answers on a few event-driven threads, so a slow or idle
// connection costs a socket, not a thread. On top of the library's own
// connection and per-address limits it holds
//   - a deadline over each whole request, from its first byte to its reply,
//     so a client that sends a header line every few seconds is cut off;
//   - a cap on the body, however it is sent (with a length, or chunked);
//   - a listening port of its own: a second server on a taken port fails
//     to start and says so, instead of sharing the port;
//   - no Nagle delay on replies (TCP_NODELAY).
// Pipelined requests on one connection are answered in order.

#include "server/ScoreServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct MHD_Daemon;
struct MHD_Connection;

namespace scoreserver {

struct HttpLimits {
    int threads = 4;
    // Open connections at once; more wait until one closes.
    int maxConnections = 512;
    // Open connections from one address at once; 0 for none (behind a proxy every client has its address).
    int perAddress = 64;
    // Seconds from a request's first byte to its reply, however busy the client keeps the line.
    int requestSeconds = 10;
    // Seconds a kept-alive connection may stay silent.
    int idleSeconds = 10;
};

class HttpFront final {
public:
    HttpFront(ScoreServer& server, HttpLimits limits) : _server(server), _limits(limits) {}
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Listens on `address`:`port` (port 0 picks a free one) and starts answering.
    // False, with the reason in *error, when the port is taken or the address is not this machine's.
    bool start(const std::string& address, int port, std::string* error);
    void stop();
    int port() const { return _port; }

    // Connections cut off by the request deadline so far.
    int timedOut() const { return _timedOut.load(); }

private:
    struct Tracked {
        int fd = -1;
        std::chrono::steady_clock::time_point deadline;
        bool cut = false;
    };

    // The library's callbacks, in the implementation file.
    struct Callbacks;
    friend struct Callbacks;

    void reap();
    void restartDeadline(MHD_Connection* connection);

    ScoreServer& _server;
    HttpLimits _limits;
    MHD_Daemon* _daemon = nullptr;
    int _port = -1;

    std::mutex _mutex;  // guards _tracked and _stopping; never held while a request is served
    std::condition_variable _wake;
    std::map<MHD_Connection*, Tracked> _tracked;
    bool _stopping = false;
    std::thread _reaper;
    std::atomic<int> _timedOut{0};
};

}  // namespace scoreserver
