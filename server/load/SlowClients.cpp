#include "server/load/SlowClients.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace scoreload {

namespace {
constexpr const char* START = "POST /php/retrieve_scores.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
constexpr const char* DRIP = "X-Slow: 1\r\n";
}  // namespace

SlowClients::~SlowClients() {
    stop();
}

void SlowClients::start() {
    _stopping = false;
    _thread = std::thread([this] { run(); });
}

void SlowClients::stop() {
    _stopping = true;
    if (_thread.joinable()) {
        _thread.join();
    }
}

int SlowClients::connectOne(std::size_t index) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    if (_sources > 0) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        const std::string source = "127.0.1." + std::to_string(1 + index % static_cast<std::size_t>(_sources));
        ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(_port));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void SlowClients::run() {
    std::vector<int> fds(static_cast<std::size_t>(_count), -1);
    std::vector<bool> started(fds.size(), false);
    while (!_stopping) {
        int open = 0;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0) {
                fds[i] = connectOne(i);
                started[i] = false;
                if (fds[i] < 0) {
                    continue;
                }
            }
            const char* text = started[i] ? DRIP : START;
            const ssize_t n = ::send(fds[i], text, std::strlen(text), MSG_NOSIGNAL);
            char c = 0;
            const ssize_t peek = ::recv(fds[i], &c, 1, MSG_DONTWAIT | MSG_PEEK);
            const bool gone = (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN) || peek == 0;
            if (gone) {
                ::close(fds[i]);
                fds[i] = -1;
                ++_cut;
                continue;
            }
            started[i] = started[i] || n > 0;
            ++open;
        }
        _open = open;
        for (int waited = 0; waited < _dripMillis && !_stopping; waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    for (const int fd : fds) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    _open = 0;
}

}  // namespace scoreload
