#pragma once
// The score server's HTTP side, made to stay up on an open network: a few
// event-driven threads read every connection without blocking, so a slow or
// idle connection costs a socket, not a thread. It reads each request head
// itself (server/RequestReader), strictly, and holds
//   - a deadline over each whole request, from its first byte to its reply,
//     so a client that sends a header line every few seconds is cut off;
//   - a cap on the body, however it is sent (with a length, or chunked);
//   - one framing of the body only: a request with both a Content-Length and
//     a Transfer-Encoding, two lengths, a length that is not a number, or a
//     coding other than chunked is answered 400 once and its connection
//     closed, so nothing smuggled behind it is ever answered;
//   - room for a new client when every connection is taken: the connection
//     that has waited longest for its next request (idle, or a request that
//     has not finished arriving) is closed to make room, so slow clients
//     cannot keep everyone else waiting for the request deadline;
//   - a limit on connections from one address, and a silence limit on each;
//   - a listening port of its own: a second server on a taken port fails
//     to start and says so, instead of sharing the port;
//   - no Nagle delay on replies (TCP_NODELAY).
// Pipelined requests on one connection are answered in order. A submission
// whose replay is being checked holds no thread: its connection waits, and is
// answered when the check is done.

#include "server/ScoreServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <cstdint>


namespace scoreserver {

struct HttpLimits {
    int threads = 4;
    // Open connections at once; past that, the longest-waiting one that is not being answered is closed.
    int maxConnections = 512;
    // Open connections from one address at once; 0 for none (behind a proxy every client has its address).
    int perAddress = 64;
    // Seconds from a request's first byte to its reply, however busy the client keeps the line.
    int requestSeconds = 10;
    // Seconds a kept-alive connection may stay silent.
    int idleSeconds = 10;
};

// A listening TCP socket of the server's own, taken before anything else is
// set up: a server started on a port that is taken says so before it opens or
// creates its database.
class ListeningSocket final {
public:
    ListeningSocket() = default;
    ~ListeningSocket();
    ListeningSocket(ListeningSocket&& other) noexcept;
    ListeningSocket& operator=(ListeningSocket&&) = delete;
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // Listens on `address`:`port` (port 0 picks a free one). False, with the
    // reason in *error, when the port is taken or the address is not this machine's.
    bool open(const std::string& address, int port, std::string* error);
    int port() const { return _port; }
    const std::string& where() const { return _where; }
    // Hands the descriptor over; the socket no longer closes it.
    int release();

private:
    int _fd = -1;
    int _port = -1;
    std::string _where;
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
    // Starts answering on a socket opened beforehand.
    bool start(ListeningSocket socket, std::string* error);
    void stop();
    int port() const { return _port; }

    // Connections cut off by the request deadline so far.
    int timedOut() const { return _timedOut.load(); }
    // Connections closed to make room for a new one so far.
    int evicted() const { return _evicted.load(); }

private:
    struct Connection;
    struct Waiting;
    struct Tracked {
        int fd = -1;
        std::string client;
        std::chrono::steady_clock::time_point deadline;
        // Since when it has waited for its next request: its start, or its last reply.
        std::chrono::steady_clock::time_point waiting;
        // A complete request is being answered: it is never closed to make room.
        bool answering = false;
        // Waiting for its replay's check, which has limits of its own: no request deadline meanwhile.
        bool checking = false;
        bool cut = false;
        // The last time a byte came or went: a connection silent for the idle limit is closed.
        std::chrono::steady_clock::time_point active;
        // A refusal went out: what still comes is read and dropped until then, so the
        // refusal is not lost to a reset.
        bool draining = false;
        std::chrono::steady_clock::time_point drainUntil;
    };

    void serve();
    void acceptAll();
    void serveConnection(Connection& connection, std::uint32_t events);
    // Sends what is waiting; false when the connection is gone.
    bool flush(Connection& connection);
    void closeConnection(Connection* connection);
    void rearm(Connection& connection);
    void reap();
    // Marks the whole answer given: the next request gets a deadline of its own.
    void restartDeadline(Connection* connection);
    void setAnswering(Connection* connection, bool answering, bool checking = false);
    void touch(Connection* connection);
    void startDraining(Connection* connection);
    // Closes the longest-waiting connection that is not being answered; called with _mutex held.
    void makeRoom(Connection* newcomer);

    ScoreServer& _server;
    HttpLimits _limits;
    int _port = -1;
    int _listenFd = -1;
    int _epoll = -1;
    int _stopFd = -1;  // an eventfd: readable once the front is stopping
    std::vector<std::thread> _workers;

    std::mutex _mutex;  // guards _tracked and _stopping; never held while a request is served
    std::condition_variable _wake;
    std::map<Connection*, Tracked> _tracked;
    std::map<std::string, int> _fromAddress;
    bool _stopping = false;
    std::thread _reaper;
    std::atomic<int> _timedOut{0};
    std::atomic<int> _evicted{0};
};

}  // namespace scoreserver
