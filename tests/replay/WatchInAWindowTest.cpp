// A best run watched from the title in a real window (an X server of the
// test's own), at the three shapes a player meets: 4:3, 16:9 and 2.4. The
// best run is made headless at that shape, then a window launch skips the
// intro, presses R on the title and takes a picture a second into the run:
// the REPLAY mark is there in the top left corner, in its red, by night (4:3)
// and by day (16:9, 2.4). The saves a
// watch could touch (prefs.ini, gameservice.txt, best.replay) end byte for
// byte as after the same launch without the watch. The pictures stay in the
// test's temporary folder for a person to look at (SB_SCREENS_DIR names another).

#include "engine/platform/Backends.h"
#include "engine/platform/Platform.h"
#include "tests/support/OwnXServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path SCRIPT = fs::path(__FILE__).parent_path().parent_path() / "app" / "replay" / "seed11.input";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int run(const std::string& env, const std::string& args, std::string* output) {
    const std::string out = (fs::path(::testing::TempDir()) / ("sb-watch-out-" + std::to_string(::getpid()))).string();
    const std::string cmd = env + " SDL_AUDIODRIVER=dummy " + SB_EXECUTABLE + " " + args + " >" + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    *output = slurp(out);
    fs::remove(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Shape {
    const char* name;
    int w;
    int h;
    const char* localTime;  // the best run's, which its colours come from
};

TEST(WatchInAWindow, TheReplayMarkShowsAtEveryShapeAndNoSaveChanges) {
    OwnXServer server("1920x1080x24");
    if (server.display.empty()) {
        GTEST_SKIP() << "no X server could be started here (Xvfb)";
    }
    const char* named = std::getenv("SB_SCREENS_DIR");
    const fs::path root = fs::path(::testing::TempDir()) / ("sb-watch-window-" + std::to_string(::getpid()));
    const fs::path shots = named != nullptr && *named != '\0' ? fs::path(named)
                                                              : fs::path(::testing::TempDir()) / "sb-watch-window-shots";
    fs::remove_all(root);
    fs::create_directories(root);
    fs::create_directories(shots);
    // A tap skips the maker's intro; R on the title watches the best run; a picture a second into it.
    const fs::path watch = root / "watch.input";
    const fs::path still = root / "still.input";
    std::ofstream(watch) << "5 press 0 0\n6 release 0 0\n60 keydown r\n61 keyup r\n";
    std::ofstream(still) << "5 press 0 0\n6 release 0 0\n";
    // A real window's D-Bus and GL driver keep blocks for good: a sanitizer
    // build checks the windowed game for bad accesses, not for leaks.
    const std::string display = "env -u WAYLAND_DISPLAY DISPLAY=" + server.display +
                                " DBUS_SESSION_BUS_ADDRESS=" + OwnXServer::NO_SESSION_BUS + " ASAN_OPTIONS=detect_leaks=0";
    for (const Shape& shape : {Shape{"4x3", 1024, 768, "2026-01-10T21:00"}, Shape{"16x9", 1280, 720, "2026-06-01T12:00"},
                              Shape{"2.4", 1728, 720, "2026-06-01T12:00"}}) {
        SCOPED_TRACE(shape.name);
        const std::string size = std::to_string(shape.w) + "x" + std::to_string(shape.h);
        const fs::path made = root / (std::string("made-") + shape.name);
        std::string out;
        ASSERT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY", "--headless --window " + size + " --local-time " + shape.localTime + " --seed 11 --input " +
                                                               SCRIPT.string() + " --frames 5000 --data-dir " +
                                                               made.string(),
                      &out),
                  0)
            << out;
        ASSERT_TRUE(fs::exists(made / "best.replay")) << "a best run was kept";
        const fs::path watched = root / (std::string("watched-") + shape.name);
        const fs::path control = root / (std::string("control-") + shape.name);
        fs::copy(made, watched);
        fs::copy(made, control);
        const fs::path shot = shots / (std::string("watching-") + shape.name + ".png");
        const std::string window = "--window " + size + " --frames 150 --seed 5 ";
        ASSERT_EQ(run(display, window + "--input " + watch.string() + " --data-dir " + watched.string() +
                                   " --screenshot " + shot.string() + " --screenshot-at 130",
                      &out),
                  0)
            << out;
        ASSERT_EQ(run(display, window + "--input " + still.string() + " --data-dir " + control.string(), &out), 0)
            << out;
        for (const char* file : {"prefs.ini", "gameservice.txt", "best.replay"}) {
            EXPECT_EQ(slurp(watched / file), slurp(control / file)) << file << " changed by the watch";
        }

        // The mark's red, in the top left corner (the title's red shop button is gone with the title).
        engine::platform::Image image;
        ASSERT_TRUE(engine::platform::createSdlDecoders()->decodeImage(shot.string(), image)) << shot;
        ASSERT_EQ(image.width, shape.w);
        int red = 0;
        for (int y = 0; y < image.height / 8; ++y) {
            for (int x = 0; x < image.width / 5; ++x) {
                const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
                red += p[0] > 200 && p[1] < 130 && p[2] < 120 ? 1 : 0;
            }
        }
        EXPECT_GT(red, 200) << "no REPLAY mark in " << shot;
    }
    fs::remove_all(root);
}

}  // namespace
