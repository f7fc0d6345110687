#pragma once
// An X server of the test's own (Xvfb, on a display number it picks itself),
// so a real window draws with the GL driver however many tests run at once.
// `display` stays empty when no server could start (Xvfb is not installed).
//
//     OwnXServer server;
//     if (server.display.empty()) GTEST_SKIP() << "...";
//     setenv("DISPLAY", server.display.c_str(), 1);

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class OwnXServer final {
public:
    explicit OwnXServer(const char* screen = "640x480x24") {
        // Two servers starting at once may both go for the same free display
        // number, and one gives up: it is tried again.
        for (int attempt = 0; attempt < 5 && display.empty(); ++attempt) {
            if (attempt > 0) {
                stop();
                ::usleep(static_cast<useconds_t>(50000 * attempt));
            }
            start(screen);
        }
    }
    ~OwnXServer() { stop(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    std::string display;

private:
    void start(const char* screen) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        _pid = fork();
        if (_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        const ssize_t n = _pid > 0 ? read(fds[0], buffer, sizeof buffer - 1) : -1;
        close(fds[0]);
        std::string number;
        for (ssize_t i = 0; i < n && buffer[i] >= '0' && buffer[i] <= '9'; ++i) {
            number.push_back(buffer[i]);
        }
        // A server that lost the race for its number may still have printed it, then quit.
        int status = 0;
        if (!number.empty() && waitpid(_pid, &status, WNOHANG) == 0 &&
            ::access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) == 0) {
            display = ':';
            display += number;
        }
    }
    void stop() {
        if (_pid > 0 && waitpid(_pid, nullptr, WNOHANG) == 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        _pid = -1;
    }
    pid_t _pid = -1;
};
