#pragma once
// The reference score server as a child process on a port the system picks,
// for tests that talk to a real one. It is stopped (SIGTERM, then SIGKILL after
// five seconds) when it goes out of scope.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class ScoreServerProcess final {
public:
    ScoreServerProcess() = default;
    ScoreServerProcess(const ScoreServerProcess&) = delete;
    ScoreServerProcess& operator=(const ScoreServerProcess&) = delete;
    ~ScoreServerProcess() {
        stop();
        if (_out >= 0) {
            ::close(_out);
        }
    }

    // Starts `exe --port 0 --db db extra...` and reads the port from its banner.
    bool start(const std::filesystem::path& exe, const std::string& db, const std::vector<std::string>& extra = {}) {
        return launch(exe, db, extra) && awaitPort();
    }

    // Starts it without waiting for it, so several can start at once; its
    // standard error goes to `errors` when one is given.
    bool launch(const std::filesystem::path& exe, const std::string& db, const std::vector<std::string>& extra = {},
                const std::string& errors = "") {
        int out[2];
        if (!std::filesystem::exists(exe) || ::pipe(out) != 0) {
            return false;
        }
        std::vector<std::string> args = {exe.string(), "--port", "0", "--db", db};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            if (!errors.empty()) {
                const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd >= 0) {
                    ::dup2(fd, STDERR_FILENO);
                }
            }
            ::execv(argv[0], argv.data());
            std::_Exit(127);
        }
        ::close(out[1]);
        _out = out[0];
        return _pid > 0;
    }

    // The port from the banner "skellow-score-server: listening on 127.0.0.1:P, ...";
    // false when the server ended without one.
    bool awaitPort() {
        std::string banner;
        char ch = 0;
        while (_out >= 0 && ::read(_out, &ch, 1) == 1 && ch != '\n') {
            banner += ch;
        }
        if (_out >= 0) {
            ::close(_out);
            _out = -1;
        }
        const std::size_t at = banner.find("127.0.0.1:");
        _port = at == std::string::npos ? -1 : std::atoi(banner.c_str() + at + 10);
        return _port > 0;
    }

    int port() const { return _port; }

    // Sends `signal` and waits for the process to end.
    void kill(int signal) {
        if (_pid > 0) {
            ::kill(_pid, signal);
            int status = 0;
            ::waitpid(_pid, &status, 0);
            _pid = -1;
        }
    }

    // Asks it to go; a server that does not go within five seconds is made to.
    void stop() {
        if (_pid <= 0) {
            return;
        }
        ::kill(_pid, SIGTERM);
        int status = 0;
        for (int waited = 0; waited < 500 && ::waitpid(_pid, &status, WNOHANG) == 0; ++waited) {
            ::usleep(10000);
        }
        if (::waitpid(_pid, &status, WNOHANG) == 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
        }
        _pid = -1;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    int _port = -1;
};

}  // namespace testsupport
