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

namespace scoreserver {

namespace {

// A request's body as it arrives, kept only up to the cap.
struct Request final {
    std::string body;
    bool tooBig = false;
};

MHD_Result answer(MHD_Connection* connection, const Reply& reply, bool close) {
    MHD_Response* response =
        MHD_create_response_from_buffer(reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) {
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    if (reply.status == 503) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, "5");
    }
    if (close) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    }
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned int>(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

const Reply TOO_BIG = {413, "the request is too large"};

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
            t.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(front._limits.requestSeconds);
            std::lock_guard<std::mutex> lock(front._mutex);
            front._tracked[connection] = t;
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
            fresh->tooBig = declaredTooBig(connection);
            const bool refuse = fresh->tooBig;
            *request = fresh.release();  // freed in onCompleted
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
        return answer(connection, front._server.handle(method, url, r.body), false);
    }
};

HttpFront::~HttpFront() {
    stop();
}

bool HttpFront::start(const std::string& address, int port, std::string* error) {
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
    _port = ntohs(sa.sin_port);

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
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned int>(std::max(1, _limits.maxConnections)),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned int>(std::max(0, _limits.perAddress)),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned int>(std::max(1, _limits.idleSeconds)),
        // Request line and headers together stay within this (the body has its own, smaller cap).
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<std::size_t>(16 * 1024),
        MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::onCompleted, this,
        MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::onConnection, this,
        MHD_OPTION_END);
    if (_daemon == nullptr) {
        return fail("cannot start serving on " + where, fd);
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
        it->second.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(_limits.requestSeconds);
    }
}

}  // namespace scoreserver
