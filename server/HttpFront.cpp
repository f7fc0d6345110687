#include "server/HttpFront.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace scoreserver {

namespace {

// A request's body as it arrives, kept only up to the cap.
struct Request final {
    std::string body;
    std::string client;
    bool tooBig = false;
};

MHD_Result answer(MHD_Connection* connection, const Reply& reply, bool close) {
    MHD_Response* response =
        MHD_create_response_from_buffer(reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) {
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    if (reply.retryAfterSeconds > 0 || reply.status == 503) {
        const std::string after = std::to_string(reply.retryAfterSeconds > 0 ? reply.retryAfterSeconds : 5);
        MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, after.c_str());
    }
    if (close) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    }
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned int>(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

const Reply TOO_BIG = {413, "the request is too large"};

// Connections the library may hold past our limit while room is being made.
constexpr int ROOM_TO_SPARE = 64;

bool sameText(const char* a, const char* b) {
    return ::strcasecmp(a, b) == 0;
}

// How many times the request names a header.
int headerCount(MHD_Connection* connection, const char* name) {
    struct Count {
        const char* name;
        int n;
    } count{name, 0};
    MHD_get_connection_values(
        connection, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* key, const char*) -> MHD_Result {
            auto& c = *static_cast<Count*>(cls);
            c.n += sameText(key, c.name) ? 1 : 0;
            return MHD_YES;
        },
        &count);
    return count.n;
}

// Why the body's length cannot be told for sure, or null when it can. Two
// framings (RFC 9112, section 6.3) would let a proxy and this server read
// different requests out of the same bytes; a coding other than chunked is
// one this server does not read.
const char* framingProblem(MHD_Connection* connection) {
    const int lengths = headerCount(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    const int codings = headerCount(connection, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    if (lengths > 0 && codings > 0) {
        return "both Content-Length and Transfer-Encoding";
    }
    if (lengths > 1) {
        return "more than one Content-Length";
    }
    if (codings > 1) {
        return "more than one Transfer-Encoding";
    }
    if (codings == 1) {
        const char* coding = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
        if (coding == nullptr || !sameText(coding, "chunked")) {
            return "a Transfer-Encoding other than chunked";
        }
    }
    return nullptr;
}

std::string clientAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    char text[INET6_ADDRSTRLEN] = "unknown";
    if (info != nullptr && info->client_addr != nullptr) {
        if (info->client_addr->sa_family == AF_INET) {
            ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(info->client_addr)->sin_addr, text, sizeof text);
        } else if (info->client_addr->sa_family == AF_INET6) {
            ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(info->client_addr)->sin6_addr, text,
                        sizeof text);
        }
    }
    return text;
}

// A declared length over the cap (or one that is not a number) is refused before the body is read.
bool declaredTooBig(MHD_Connection* connection) {
    const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (length == nullptr) {
        return false;
    }
    const std::size_t n = std::strlen(length);
    if (n == 0 || n > 9 || std::strspn(length, "0123456789") != n) {
        return true;
    }
    return static_cast<std::size_t>(std::atol(length)) > MAX_BODY_BYTES;
}

// A flood of refused connections must not become a flood of log lines: at most
// a few a second, and a count of the rest.
void logLine(void*, const char* format, va_list args) {
    constexpr int PER_SECOND = 5;
    static std::mutex mutex;
    static long long window = 0;
    static int written = 0;
    static int dropped = 0;
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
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
    std::fprintf(stderr, "skellow-score-server: http: %s", text);
}

}  // namespace

struct HttpFront::Callbacks {
    static void onConnection(void* self, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode what) {
        auto& front = *static_cast<HttpFront*>(self);
        if (what == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            if (info == nullptr) {
                return;
            }
            const int fd = info->connect_fd;
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            Tracked t;
            t.fd = fd;
            t.waiting = std::chrono::steady_clock::now();
            t.deadline = t.waiting + std::chrono::seconds(front._limits.requestSeconds);
            std::lock_guard<std::mutex> lock(front._mutex);
            front._tracked[connection] = t;
            front.makeRoom(connection);
        } else {
            std::lock_guard<std::mutex> lock(front._mutex);
            front._tracked.erase(connection);
        }
    }

    static void onCompleted(void* self, MHD_Connection* connection, void** request, MHD_RequestTerminationCode) {
        std::unique_ptr<Request> done(static_cast<Request*>(*request));
        *request = nullptr;
        // The next request on a kept-alive connection gets a deadline of its own.
        static_cast<HttpFront*>(self)->restartDeadline(connection);
    }

    static MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                const char*, const char* uploadData, std::size_t* uploadSize, void** request) {
        auto& front = *static_cast<HttpFront*>(self);
        if (*request == nullptr) {
            // The headers are in; the body, if any, follows in later calls.
            auto fresh = std::make_unique<Request>();
            const char* framing = framingProblem(connection);
            fresh->tooBig = framing == nullptr && declaredTooBig(connection);
            fresh->client = clientAddress(connection);
            const bool refuse = fresh->tooBig;
            *request = fresh.release();  // freed in onCompleted
            if (framing != nullptr) {
                return answer(connection, {400, std::string("bad request: ") + framing}, true);
            }
            return refuse ? answer(connection, TOO_BIG, true) : MHD_YES;
        }
        auto& r = *static_cast<Request*>(*request);
        if (*uploadSize > 0) {
            // Counted after decoding, so a chunked body meets the same cap as one with a length.
            if (!r.tooBig && r.body.size() + *uploadSize <= MAX_BODY_BYTES) {
                r.body.append(uploadData, *uploadSize);
            } else if (!r.tooBig) {
                r.tooBig = true;
                r.body.clear();
                r.body.shrink_to_fit();
            }
            *uploadSize = 0;
            // Nothing more of an oversized body is worth reading: the refusal goes out
            // and the connection closes, or, where the library cannot answer in the
            // middle of a body, the connection just closes.
            if (r.tooBig) {
                return answer(connection, TOO_BIG, true) == MHD_YES ? MHD_YES : MHD_NO;
            }
            return MHD_YES;
        }
        if (r.tooBig) {
            return answer(connection, TOO_BIG, true);
        }
        front.setAnswering(connection, true);
        const Reply reply = front._server.handle(method, url, r.body, r.client);
        front.setAnswering(connection, false);
        return answer(connection, reply, false);
    }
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
        return false;
    };
    if (fd < 0) {
        return fail("no socket to listen on");
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = false;
    }
    const unsigned int flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG;
    _daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Callbacks::onRequest, this,
        MHD_OPTION_EXTERNAL_LOGGER, &logLine, nullptr,
        MHD_OPTION_LISTEN_SOCKET, fd,
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned int>(std::max(1, _limits.threads)),
        // Past our own limit, room is made by closing a waiting connection; the library's
        // own, a little higher, only holds when every connection is being answered.
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned int>(std::max(1, _limits.maxConnections) + ROOM_TO_SPARE),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned int>(std::max(0, _limits.perAddress)),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned int>(std::max(1, _limits.idleSeconds)),
        // Request line and headers together stay within this (the body has its own, smaller cap).
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<std::size_t>(16 * 1024),
        MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::onCompleted, this,
        MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::onConnection, this,
        MHD_OPTION_END);
    if (_daemon == nullptr) {
        return fail("cannot start serving on " + where);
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
    if (_reaper.joinable()) {
        _reaper.join();
    }
    if (_daemon != nullptr) {
        MHD_stop_daemon(_daemon);  // closes the listening socket too
        _daemon = nullptr;
    }
}

void HttpFront::reap() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        _wake.wait_for(lock, std::chrono::milliseconds(200));
        const auto now = std::chrono::steady_clock::now();
        for (auto& [connection, t] : _tracked) {
            if (!t.cut && now >= t.deadline) {
                // The library still owns the socket; shutting it down makes its next
                // read or write fail, and it closes the connection in its own time.
                // The entry leaves the map before the library closes the descriptor,
                // under this lock, so the descriptor cut here is never another's.
                ::shutdown(t.fd, SHUT_RDWR);
                t.cut = true;
                ++_timedOut;
            }
        }
    }
}

void HttpFront::restartDeadline(MHD_Connection* connection) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _tracked.find(connection);
    if (it != _tracked.end()) {
        it->second.waiting = std::chrono::steady_clock::now();
        it->second.deadline = it->second.waiting + std::chrono::seconds(_limits.requestSeconds);
    }
}

void HttpFront::setAnswering(MHD_Connection* connection, bool answering) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _tracked.find(connection);
    if (it != _tracked.end()) {
        it->second.answering = answering;
    }
}

void HttpFront::makeRoom(MHD_Connection* newcomer) {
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
        // As the reaper does: the library closes it in its own time.
        ::shutdown(oldest->fd, SHUT_RDWR);
        oldest->cut = true;
        ++_evicted;
        --open;
    }
}

}  // namespace scoreserver
