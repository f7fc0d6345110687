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
        // A server that cannot start (one starting beside it took its number
        // first) is tried again.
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

    // No session bus goes with this server. Without an address the D-Bus
    // library SDL opens starts one for the display, by forking; in the
    // sanitizer build a fork of a process with threads now and then hangs in
    // its allocator (one launch in about fifty here). An address where no bus
    // is makes it give up at once. For windows opened by this process and by
    // the programs it launches on this server.
    static constexpr const char* NO_SESSION_BUS = "unix:path=/nonexistent";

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
        // The server writes the number, then a newline: the pipe stays open
        // until both are in, or the server dies writing the newline.
        std::string number;
        char c = 0;
        while (_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            if (c >= '0' && c <= '9') {
                number.push_back(c);
            }
        }
        close(fds[0]);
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
