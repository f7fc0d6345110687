#pragma once
// A test that opens real windows in this process: an X server of its own
// (OwnXServer), whose display and SDL's x11 video driver are set while it
// lives, and, in the sanitizer build, the system libraries' own allocations
// left out of the leak check meanwhile (the session bus and the GL driver keep
// blocks for the life of the process; the other tests check the game's own,
// with the dummy driver).
//
//     RealWindows windows;
//     if (!windows.ready()) GTEST_SKIP() << RealWindows::NO_SERVER;
//     auto window = windows.open(options, &error);

#include "engine/platform/Backends.h"
#include "support/OwnXServer.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define SB_REAL_WINDOWS_LEAK_CHECKED 1
#endif

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

class RealWindows final {
public:
    static constexpr const char* NO_SERVER = "Xvfb is not installed (scripts/setup.sh --tests installs it)";

    explicit RealWindows(const char* screen = "640x480x24") : _server(screen) {
        if (ready()) {
            setenv("DISPLAY", _server.display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", OwnXServer::NO_SESSION_BUS, 1);
        }
    }
    ~RealWindows() {
        if (ready()) {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    RealWindows(const RealWindows&) = delete;
    RealWindows& operator=(const RealWindows&) = delete;

    bool ready() const { return !_server.display.empty(); }
    const std::string& display() const { return _server.display; }

    // A window on this server. A loaded machine's server may be slow to take
    // a connection, so it is tried a few times before the error is given.
    static std::unique_ptr<engine::platform::Window> open(const engine::platform::WindowOptions& options,
                                                          std::string* error) {
        auto window = engine::platform::createDesktopWindow(options, error);
        for (int attempt = 0; attempt < 5 && !window; ++attempt) {
            ::usleep(300 * 1000);
            window = engine::platform::createDesktopWindow(options, error);
        }
        return window;
    }

private:
#ifdef SB_REAL_WINDOWS_LEAK_CHECKED
    __lsan::ScopedDisabler _systemAllocations;
#endif
    OwnXServer _server;
};
