#include "server/HttpFront.h"

#include "server/RequestReader.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

namespace scoreserver {

namespace {

using Clock = std::chrono::steady_clock;

// Connections that may be open past our limit while room is being made.
constexpr int ROOM_TO_SPARE = 64;
// How long a refused connection's leftovers are read and dropped before it closes.
constexpr auto DRAIN_TIME = std::chrono::seconds(2);
// ...and how much of them: a client that keeps pouring in after its refusal is cut off.
constexpr std::size_t MAX_DRAIN_BYTES = 64 * 1024;
// Replies waiting to go out on one connection before it reads no further requests.
constexpr std::size_t MAX_WAITING_REPLY_BYTES = 64 * 1024;

// A flood of refused connections must not become a flood of log lines: at most
// a few a second, and a count of the rest.
void logLine(const char* format, ...) {
    constexpr int PER_SECOND = 5;
    static std::mutex mutex;
    static long long window = 0;
    static int written = 0;
    static int dropped = 0;
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(mutex);
    if (now != window) {
        if (dropped > 0) {
            std::fprintf(stderr, "skellow-score-server: http: %d more messages in the last second(s) left out\n",
                         dropped);
        }
        window = now;
        written = 0;
        dropped = 0;
    }
    if (written >= PER_SECOND) {
        ++dropped;
        return;
    }
    ++written;
    std::fprintf(stderr, "skellow-score-server: http: %s\n", text);
}

std::string httpDate() {
    char text[64];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

// One whole reply: status line, fields, and the body unless it answers a HEAD.
std::string replyBytes(const Reply& reply, bool close, bool head) {
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    out += "Date: " + httpDate() + "\r\n";
    out += "Content-Type: text/plain\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (reply.retryAfterSeconds > 0 || reply.status == 503) {
        out += "Retry-After: " + std::to_string(reply.retryAfterSeconds > 0 ? reply.retryAfterSeconds : 5) + "\r\n";
    }
    if (close) {
        out += "Connection: close\r\n";
    }
    out += "\r\n";
    if (!head) {
        out += reply.body;
    }
    return out;
}

std::string addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "unknown";
    if (address.ss_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
    }
    return text;
}

}  // namespace

// A submission waiting for its replay's check. The check's end hands the reply
// over and wakes the connection, unless the connection has been closed since.
struct HttpFront::Waiting {
    std::mutex mutex;
    bool closed = false;
    std::optional<Reply> reply;
};

// One client's connection. Only one thread serves it at a time (its events are
// one-shot); the reaper touches only its Tracked entry, under the front's lock.
struct HttpFront::Connection {
    int fd = -1;
    std::string client;
    // A page read has room for its form, a submission for its replay too.
    RequestReader reader{MAX_SUBMIT_BODY_BYTES, &bodyCap};
    // The submission being checked, and how to answer it once it is.
    std::shared_ptr<Waiting> waiting;
    bool waitingClose = false;
    bool waitingHead = false;
    std::string out;             // reply bytes not yet sent
    bool closeWhenSent = false;  // the last reply said "Connection: close"
    bool draining = false;       // shut for writing; what comes is dropped
    bool peerDone = false;       // the client has closed its side
    std::size_t drained = 0;     // bytes dropped since the refusal
};

HttpFront::~HttpFront() {
    stop();
}

ListeningSocket::~ListeningSocket() {
    if (_fd >= 0) {
        ::close(_fd);
    }
}

ListeningSocket::ListeningSocket(ListeningSocket&& other) noexcept
    : _fd(other._fd), _port(other._port), _where(std::move(other._where)) {
    other._fd = -1;
}

int ListeningSocket::release() {
    const int fd = _fd;
    _fd = -1;
    return fd;
}

bool ListeningSocket::open(const std::string& address, int port, std::string* error) {
    auto fail = [&](const std::string& why, int fd) {
        if (error != nullptr) {
            *error = why;
        }
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    };
    const std::string where = address + ":" + std::to_string(port);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    const std::string numeric = address == "localhost" ? "127.0.0.1" : address;
    if (::inet_pton(AF_INET, numeric.c_str(), &sa.sin_addr) != 1) {
        return fail("cannot listen on " + where + ": \"" + address + "\" is not an IPv4 address", -1);
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail("cannot listen on " + where + ": " + std::strerror(errno), -1);
    }
    // SO_REUSEADDR only lets a restarted server take the port back from connections
    // that are closing; on Linux it never lets two servers listen on one port.
    // SO_REUSEPORT, which would, is left off on purpose.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Accepted connections inherit it: replies go out at once, not after the client's delayed ack.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        const int e = errno;
        if (e == EADDRINUSE) {
            return fail("cannot listen on " + where + ": the port is taken (another server is listening there)", fd);
        }
        return fail("cannot listen on " + where + ": " + std::strerror(e), fd);
    }
    if (::listen(fd, 511) != 0) {
        return fail("cannot listen on " + where + ": " + std::strerror(errno), fd);
    }
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    if (_fd >= 0) {
        ::close(_fd);
    }
    _fd = fd;
    _port = ntohs(sa.sin_port);
    _where = address + ":" + std::to_string(_port);
    return true;
}

bool HttpFront::start(const std::string& address, int port, std::string* error) {
    ListeningSocket socket;
    return socket.open(address, port, error) && start(std::move(socket), error);
}

bool HttpFront::start(ListeningSocket socket, std::string* error) {
    const std::string where = socket.where();
    _port = socket.port();
    const int fd = socket.release();
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        if (fd >= 0) {
            ::close(fd);
        }
        if (_epoll >= 0) {
            ::close(_epoll);
            _epoll = -1;
        }
        if (_stopFd >= 0) {
            ::close(_stopFd);
            _stopFd = -1;
        }
        return false;
    };
    if (fd < 0) {
        return fail("no socket to listen on");
    }
    const int flags = ::fcntl(fd, F_GETFL, 0);
    _epoll = ::epoll_create1(EPOLL_CLOEXEC);
    _stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 || _epoll < 0 || _stopFd < 0) {
        return fail("cannot start serving on " + where + ": " + std::strerror(errno));
    }
    epoll_event stopEvent{};
    stopEvent.events = EPOLLIN;  // level-triggered: every thread sees it
    stopEvent.data.ptr = &_stopFd;
    epoll_event listenEvent{};
    listenEvent.events = EPOLLIN | EPOLLONESHOT;
    listenEvent.data.ptr = nullptr;
    if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, _stopFd, &stopEvent) != 0 ||
        ::epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &listenEvent) != 0) {
        return fail("cannot start serving on " + where + ": " + std::strerror(errno));
    }
    _listenFd = fd;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = false;
    }
    for (int i = 0; i < std::max(1, _limits.threads); ++i) {
        _workers.emplace_back([this] { serve(); });
    }
    _reaper = std::thread([this] { reap(); });
    return true;
}

void HttpFront::stop() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_stopFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(_stopFd, &one, sizeof one);
    }
    for (auto& worker : _workers) {
        worker.join();
    }
    _workers.clear();
    if (_reaper.joinable()) {
        _reaper.join();
    }
    std::vector<Connection*> left;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& [connection, t] : _tracked) {
            left.push_back(connection);
        }
    }
    for (Connection* connection : left) {
        closeConnection(connection);
    }
    for (int* fd : {&_listenFd, &_epoll, &_stopFd}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

void HttpFront::serve() {
    epoll_event events[32];
    while (true) {
        const int n = ::epoll_wait(_epoll, events, 32, 500);
        if (n < 0 && errno != EINTR) {
            logLine("waiting for connections failed: %s", std::strerror(errno));
            return;
        }
        for (int i = 0; i < n; ++i) {
            void* what = events[i].data.ptr;
            if (what == &_stopFd) {
                return;
            }
            if (what == nullptr) {
                acceptAll();
                continue;
            }
            serveConnection(*static_cast<Connection*>(what), events[i].events);
        }
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) {
            return;
        }
    }
}

void HttpFront::acceptAll() {
    while (true) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = ::accept4(_listenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                logLine("cannot take a connection: %s", std::strerror(errno));
                // Out of descriptors: give the closing ones a moment instead of spinning.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                logLine("cannot take a connection: %s", std::strerror(errno));
            }
            break;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->client = addressText(address);
        Connection* c = connection.get();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            int open = 0;
            for (const auto& [other, t] : _tracked) {
                open += t.cut ? 0 : 1;
            }
            int& fromHere = _fromAddress[c->client];
            const bool overAddress = _limits.perAddress > 0 && fromHere >= _limits.perAddress;
            const bool overAll = open >= std::max(1, _limits.maxConnections) + ROOM_TO_SPARE;
            if (overAddress || overAll || _stopping) {
                if (fromHere == 0) {
                    _fromAddress.erase(c->client);
                }
                ::close(fd);
                continue;
            }
            ++fromHere;
            Tracked t;
            t.fd = fd;
            t.client = c->client;
            t.waiting = Clock::now();
            t.active = t.waiting;
            t.deadline = t.waiting + std::chrono::seconds(_limits.requestSeconds);
            _tracked[c] = t;
            makeRoom(c);
        }
        connection.release();  // owned through _tracked from here; freed in closeConnection
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        event.data.ptr = c;
        if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            closeConnection(c);
        }
    }
    epoll_event listenEvent{};
    listenEvent.events = EPOLLIN | EPOLLONESHOT;
    listenEvent.data.ptr = nullptr;
    ::epoll_ctl(_epoll, EPOLL_CTL_MOD, _listenFd, &listenEvent);
}

void HttpFront::serveConnection(Connection& c, std::uint32_t events) {
    if (c.waiting) {
        std::optional<Reply> checked;
        {
            std::lock_guard<std::mutex> lock(c.waiting->mutex);
            checked = std::move(c.waiting->reply);
        }
        if (!checked) {
            return;  // woken before the check ended (the reaper cut it): the check's end wakes it again
        }
        c.waiting.reset();
        setAnswering(&c, false);
        c.closeWhenSent = c.waitingClose;
        c.out += replyBytes(*checked, c.closeWhenSent, c.waitingHead);
        restartDeadline(&c);
    }
    if (!c.out.empty() && !flush(c)) {
        closeConnection(&c);
        return;
    }
    // Reads what has come (while there is room for it).
    if ((events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0 && !c.peerDone) {
        char buffer[16 * 1024];
        while (c.draining || c.reader.buffered() < RequestReader::MAX_HEAD_BYTES + MAX_SUBMIT_BODY_BYTES) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                touch(&c);
                if (!c.draining) {
                    c.reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
                } else if ((c.drained += static_cast<std::size_t>(n)) > MAX_DRAIN_BYTES) {
                    closeConnection(&c);
                    return;
                }
                continue;
            }
            if (n == 0) {
                c.peerDone = true;
            } else if (errno == EINTR) {
                continue;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                closeConnection(&c);  // reset, or cut off by the reaper
                return;
            }
            break;
        }
    }
    // Answers every whole request that has come, in order.
    while (!c.draining && !c.closeWhenSent && c.out.size() < MAX_WAITING_REPLY_BYTES) {
        const RequestReader::Step step = c.reader.next();
        if (step == RequestReader::Step::Request) {
            const HttpRequest& request = c.reader.request();
            setAnswering(&c, true);
            // A submission whose replay is checked is answered when the check ends, from its thread.
            auto waiting = std::make_shared<Waiting>();
            // The check's end waits for this thread to let go of the connection before it wakes it.
            std::unique_lock<std::mutex> hold(waiting->mutex);
            const int fd = c.fd;
            const int epoll = _epoll;
            Connection* self = &c;
            std::optional<Reply> reply =
                _server.handleAsync(request.method, request.path, request.body, c.client, [waiting, fd, epoll, self](Reply later) {
                    std::lock_guard<std::mutex> lock(waiting->mutex);
                    if (waiting->closed) {
                        return;
                    }
                    waiting->reply = std::move(later);
                    epoll_event event{};
                    event.events = EPOLLOUT | EPOLLONESHOT;
                    event.data.ptr = self;
                    ::epoll_ctl(epoll, EPOLL_CTL_MOD, fd, &event);
                });
            if (!reply) {
                // Nothing more is read or answered on this connection until then; it is woken by the check.
                setAnswering(&c, true, true);
                c.waiting = waiting;
                c.waitingClose = !request.keepAlive;
                c.waitingHead = request.head;
                return;
            }
            hold.unlock();
            setAnswering(&c, false);
            c.closeWhenSent = !request.keepAlive;
            c.out += replyBytes(*reply, c.closeWhenSent, request.head);
            restartDeadline(&c);
            continue;
        }
        if (step == RequestReader::Step::Refused) {
            const RequestReader::Refusal& refusal = c.reader.refusal();
            const std::string body =
                refusal.status == 413 ? refusal.reason : "bad request: " + refusal.reason;
            c.out += replyBytes({refusal.status, body}, true, false);
            c.closeWhenSent = true;
            break;
        }
        if (c.reader.wantsContinue()) {
            c.out += "HTTP/1.1 100 Continue\r\n\r\n";
            c.reader.continueAnswered();
        }
        break;
    }
    if (!c.out.empty() && !flush(c)) {
        closeConnection(&c);
        return;
    }
    if (c.out.empty() && c.closeWhenSent && !c.draining) {
        // Whatever the client still sends is read and dropped for a moment, so
        // the reply is not lost to a reset on close.
        ::shutdown(c.fd, SHUT_WR);
        c.draining = true;
        startDraining(&c);
    }
    if (c.peerDone && (c.out.empty() || c.draining)) {
        closeConnection(&c);
        return;
    }
    rearm(c);
}

bool HttpFront::flush(Connection& c) {
    while (!c.out.empty()) {
        const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out.erase(0, static_cast<std::size_t>(n));
            touch(&c);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

void HttpFront::rearm(Connection& c) {
    epoll_event event{};
    event.events = EPOLLONESHOT;
    // Reads only when there is room, and while the client still sends: a
    // level-triggered read that is never taken would spin.
    if (!c.peerDone && (c.draining || c.reader.buffered() < RequestReader::MAX_HEAD_BYTES + MAX_BODY_BYTES)) {
        event.events |= EPOLLIN | EPOLLRDHUP;
    }
    if (!c.out.empty()) {
        event.events |= EPOLLOUT;
    }
    event.data.ptr = &c;
    if (::epoll_ctl(_epoll, EPOLL_CTL_MOD, c.fd, &event) != 0) {
        closeConnection(&c);
    }
}

void HttpFront::closeConnection(Connection* c) {
    if (c->waiting) {
        std::lock_guard<std::mutex> lock(c->waiting->mutex);
        c->waiting->closed = true;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _tracked.erase(c);
        const auto it = _fromAddress.find(c->client);
        if (it != _fromAddress.end() && --it->second <= 0) {
            _fromAddress.erase(it);
        }
    }
    // Out of the map first: the reaper, which cuts under the lock, never cuts a descriptor reused since.
    ::close(c->fd);
    delete c;
}

void HttpFront::reap() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        _wake.wait_for(lock, std::chrono::milliseconds(200));
        const auto now = Clock::now();
        for (auto& [connection, t] : _tracked) {
            if (t.cut) {
                continue;
            }
            // The serving thread sees the shut socket on its next read or write and closes it.
            if (t.draining && now >= t.drainUntil) {
                ::shutdown(t.fd, SHUT_RDWR);
                t.cut = true;
            } else if (!t.draining && !t.checking && now >= t.deadline) {
                ::shutdown(t.fd, SHUT_RDWR);
                t.cut = true;
                ++_timedOut;
            } else if (!t.answering && now >= t.active + std::chrono::seconds(std::max(1, _limits.idleSeconds))) {
                ::shutdown(t.fd, SHUT_RDWR);
                t.cut = true;
            }
        }
    }
}

void HttpFront::restartDeadline(Connection* connection) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _tracked.find(connection);
    if (it != _tracked.end()) {
        it->second.waiting = Clock::now();
        it->second.deadline = it->second.waiting + std::chrono::seconds(_limits.requestSeconds);
    }
}

void HttpFront::setAnswering(Connection* connection, bool answering, bool checking) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _tracked.find(connection);
    if (it != _tracked.end()) {
        it->second.answering = answering;
        it->second.checking = checking;
    }
}

void HttpFront::touch(Connection* connection) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _tracked.find(connection);
    if (it != _tracked.end()) {
        it->second.active = Clock::now();
    }
}

void HttpFront::startDraining(Connection* connection) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _tracked.find(connection);
    if (it != _tracked.end()) {
        it->second.draining = true;
        it->second.drainUntil = Clock::now() + DRAIN_TIME;
    }
}

void HttpFront::makeRoom(Connection* newcomer) {
    int open = 0;
    for (const auto& [connection, t] : _tracked) {
        open += t.cut ? 0 : 1;
    }
    while (open > std::max(1, _limits.maxConnections)) {
        Tracked* oldest = nullptr;
        for (auto& [connection, t] : _tracked) {
            if (connection != newcomer && !t.cut && !t.answering && (oldest == nullptr || t.waiting < oldest->waiting)) {
                oldest = &t;
            }
        }
        if (oldest == nullptr) {
            return;  // every other connection is being answered: the newcomer waits its turn
        }
        // As the reaper does: its serving thread closes it.
        ::shutdown(oldest->fd, SHUT_RDWR);
        oldest->cut = true;
        ++_evicted;
        --open;
    }
}

}  // namespace scoreserver
