// The game as a person or a script starts it: the real executable, headless.
#include "app/CommandLine.h"
#include "engine/platform/Backends.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The code stays -1 unless the process exited normally, which keeps a crash apart from the 0, 1
// and 2 that the tests expect.
struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps each byte as it is on disk, which the comparison of the damaged preference
// file needs. A file that cannot be opened reads as empty.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The name keeps the tests of one process apart. Clearing the folder first means that saves left
// by an earlier process with the same id cannot change a run.
fs::path scratch(const std::string& name) {
    // One folder per process: several builds may run these tests at once.
    fs::path dir = fs::path(::testing::TempDir()) / ("sb-launch-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// `as` goes before the program: another user to run it as, say.
RunResult run(const std::string& args, const fs::path& dir, const std::string& as = "") {
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ") + as +
                            SB_EXECUTABLE + " " + args + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

}  // namespace

TEST(Launch, HeadlessRunsAreRepeatableJsonLines) {
    const fs::path dir = scratch("repeat");
    // Each run starts from a fresh install: the saves count launches.
    const std::string args = "--headless --frames 600 --seed 1 --trace - --data-dir ";
    const RunResult a = run(args + (dir / "data-a").string(), dir);
    ASSERT_EQ(a.code, 0) << a.err;
    const RunResult b = run(args + (dir / "data-b").string(), dir);
    ASSERT_EQ(b.code, 0) << b.err;
    // Same seed, same number of frames and equally empty data folders: the traces must match byte
    // for byte. Anything in them that came from the clock or from a path would break this.
    EXPECT_EQ(a.out, b.out);
    std::istringstream lines(a.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;
        EXPECT_NE(line.find("\"event\":\""), std::string::npos) << line;
        EXPECT_EQ(line.back(), '}') << line;
    }
    // Two empty traces would also be equal and would skip the loop above, so at least one line is
    // required.
    EXPECT_GE(count, 1) << "at least the first scene load is traced";
    EXPECT_NE(a.out.find("\"event\":\"scene\""), std::string::npos);
}

TEST(Launch, BadArgumentsExitWithTwoAndTheUsage) {
    const fs::path dir = scratch("bad");
    // Among these are a missing value, numbers out of range or unreadable, half a window size, a
    // thirteenth month, a screenshot frame without a screenshot file and addresses with the wrong
    // scheme. The input scripts cover a missing file, a folder and a device that never ends, which
    // must be refused rather than read to its end.
    const char* bad[] = {"--frames", "--frames -3", "--seed x", "--window 12", "--window 800x",
                         "--bogus", "--platform wii", "--local-time 2026-13-01T10:00", "--screenshot-at 5",
                         "--input /no/such/script", "--input /dev/zero", "--input /tmp", "--score-server ftp://x", "--ads always", "--ads-config ftp://x"};
    for (const char* args : bad) {
        const RunResult r = run(args, dir);
        EXPECT_EQ(r.code, 2) << args;
        // The usage is looked for on stderr here, whereas --help prints to stdout and exits with
        // 0.
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << args << ": " << r.err;
    }
}

TEST(Launch, WhatWasTypedIsEchoedEscapedNeverAsTerminalCodes) {
    const fs::path dir = scratch("escaped");
    // The shell's printf makes the bytes: ESC [31m X BEL.
    const std::string typed = "\"$(printf 'X\\033[31mX\\007')\"";
    const struct {
        std::string args;
        std::string shown;  // what stderr must say instead
    } cases[] = {
        {typed, "unknown argument \"X\\x1b[31mX\\x07\""},
        {"--input " + typed, "bad input script X\\x1b[31mX\\x07"},
        {"--headless --trace /no/such/folder/" + typed, "cannot write the trace to /no/such/folder/X\\x1b[31mX\\x07"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args, dir);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.shown), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1b\x07"), std::string::npos) << c.args << ": a raw control byte reached the terminal";
    }
}

TEST(Launch, HelpAndVersionExitCleanly) {
    const fs::path dir = scratch("help");
    const RunResult help = run("--help", dir);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    const RunResult version = run("--version", dir);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("skellow-brumb ", 0), 0u);
}

TEST(Launch, ANormalRunPrintsNothingButVerboseTellsAll) {
    const fs::path dir = scratch("quiet");
    // Title, a run, the game over and the next run: the stand-ins' calls all happen.
    const std::string args = "--headless --autoplay --seed 3 --frames 3000 --data-dir ";
    const RunResult quiet = run(args + (dir / "data-q").string(), dir);
    ASSERT_EQ(quiet.code, 0);
    // No trace was asked for, so even stdout has to stay empty.
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "");
    // This run gets a data folder of its own, so it plays from the same fresh start and differs
    // only in --verbose.
    const RunResult verbose = run(args + (dir / "data-v").string() + " --verbose", dir);
    ASSERT_EQ(verbose.code, 0);
    EXPECT_NE(verbose.err.find("social service sign-in requested"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("LoadAd"), std::string::npos) << verbose.err;
}

TEST(Launch, NoDisplayPointsAtHeadless) {
    const fs::path dir = scratch("nodisplay");
    // The one run here that leaves out --headless with otherwise good arguments. The exit code is
    // 1, which scripts can tell from the 2 of a bad command line, and the message has to name the
    // option that helps.
    const RunResult r = run("--frames 5 --data-dir " + (dir / "data").string(), dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(Launch, ScreenshotHasTheWindowSizeAndShowsTheScene) {
    const fs::path dir = scratch("shot");
    const fs::path png = dir / "shot.png";
    // Frame 2 lies within the 3 frames played, so the picture is taken before the run ends.
    const RunResult r = run("--headless --window 640x360 --frames 3 --screenshot " + png.string() +
                                " --screenshot-at 2 --data-dir " + (dir / "data").string(),
                            dir);
    ASSERT_EQ(r.code, 0) << r.err;
    auto decoders = engine::platform::createSdlDecoders();
    engine::platform::Image image;
    ASSERT_TRUE(decoders->decodeImage(png.string(), image));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 360);
    // Not one flat colour: something of the scene was drawn over the background.
    std::size_t differing = 0;
    // Each step is one RGBA pixel, compared with the first pixel in red, green and blue but not in
    // alpha. The comparison adds 0 or 1, so the sum counts pixels: of the 640 * 360 = 230400, more
    // than 100 must differ.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        differing += image.rgba[i] != image.rgba[0] || image.rgba[i + 1] != image.rgba[1] ||
                     image.rgba[i + 2] != image.rgba[2];
    }
    EXPECT_GT(differing, 100u);
}

TEST(Launch, ACorruptPreferenceFileIsKeptAsideNotOverwritten) {
    const fs::path dir = scratch("corrupt");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // One readable line and one broken line: the copy kept aside has to hold both, not just the
    // part that failed to parse.
    const std::string garbage = "coins=12\nhighScore=\x01\x02garbage\n";
    {
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the game starts.
        std::ofstream(data / "prefs.ini", std::ios::binary) << garbage;
    }
    const RunResult r = run("--headless --frames 30 --seed 3 --data-dir " + data.string(), dir);
    ASSERT_EQ(r.code, 0) << r.err;
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(data)) {
        // Only the start of the name is compared, so the test does not depend on what follows it,
        // such as a number.
        if (entry.path().filename().string().rfind("prefs.ini.corrupt", 0) == 0) {
            keptAside = slurp(entry.path()) == garbage;
        }
    }
    EXPECT_TRUE(keptAside) << "the bad file stays on disk, byte for byte";
}

TEST(Launch, ALeaderboardThatCannotBeSavedIsToldOnScreenAndInTheTraceAndTheFileIsKept) {
    const fs::path dir = scratch("board-unreadable");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const std::string before = "score\tcom.skellowbrumb.game.highscores\t90\t2025-12-31\n";
    std::ofstream(data / "gameservice.txt") << before;
    fs::permissions(data / "gameservice.txt", fs::perms::none);
    // Permissions do not bind root: the game then runs as "nobody", in folders it may use.
    std::string as;
    if (::geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "running as root and there is no setpriv to run the game as another user";
        }
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // A build in root's own folder is out of that user's reach: without its
        // pictures no run could end.
        if (std::system((as + "test -r " SB_ASSETS_DIR "/Sprites/Ball/ball.png").c_str()) != 0) {
            GTEST_SKIP() << "the build folder is out of reach for another user (inside /root?); "
                            "LocalGameService.AFileThatMayNotBeReadIsToldAndNeverSavedOver covers the store";
        }
        fs::permissions(dir, fs::perms::all);
        fs::permissions(data, fs::perms::all);
    }
    // The intro skipped, a run from the title, and its game over, whose score cannot be kept.
    std::ofstream(dir / "run.input") << "40 press 0 -0.3\n42 release 0 -0.3\n140 press 0 -0.3\n142 release 0 -0.3\n";
    const RunResult r = run("--headless --seed 11 --frames 800 --assets " SB_ASSETS_DIR " --input " +
                                (dir / "run.input").string() +
                                " --data-dir " + data.string() + " --trace " + (dir / "trace.jsonl").string(),
                            dir, as);
    ASSERT_EQ(r.code, 0) << "the game plays on to its last frame: " << r.err;
    const std::string trace = slurp(dir / "trace.jsonl");
    const std::string notice =
        "\"event\":\"notice\",\"text\":\"Leaderboard cannot be saved: the save file cannot be read\"";
    const auto first = trace.find(notice);
    EXPECT_NE(first, std::string::npos) << "the player is told";
    EXPECT_EQ(trace.find(notice, first + 1), std::string::npos) << "once";
    EXPECT_NE(trace.find("\"event\":\"leaderboard\""), std::string::npos) << "the run's score was reported";
    EXPECT_NE(slurp(data / "prefs.ini").find("sessionNumber=1"), std::string::npos) << "the progress is still saved";
    fs::permissions(data / "gameservice.txt", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(slurp(data / "gameservice.txt"), before) << "never saved over";
}

TEST(CommandLine, ReadsEveryOption) {
    // This calls the parser directly and starts no game. The input script named here is not
    // created by the test, yet parsing has to succeed.
    const auto r = app::parseCommandLine({"--headless", "--frames", "600", "--seed", "42", "--data-dir", "/tmp/d",
                                          "--assets", "/tmp/a", "--window", "800x600", "--fullscreen", "--input",
                                          "in.txt", "--trace", "-", "--screenshot", "s.png", "--screenshot-at", "10",
                                          "--local-time", "2026-12-23T21:30", "--platform", "web",
                                          "--score-server", "http://127.0.0.1:8080"});
    ASSERT_TRUE(r.ok) << r.error;
    const app::Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600);
    // The seed is optional, and reading it while empty would be undefined, so the test stops here
    // if it is missing.
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.screenshotAt, 10);
    EXPECT_EQ(o.platform, "web");
    EXPECT_EQ(o.localTime, "2026-12-23T21:30");
    EXPECT_EQ(o.scoreServer, "http://127.0.0.1:8080");
}

TEST(Launch, AFullDiskIsToldToThePlayerOnceForEachSaveAndTheRunGoesOn) {
    const fs::path dir = scratch("full");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=16k") != 0) {
        GTEST_SKIP() << "cannot mount a tiny disk here (needs root); the store's own tests inject the failure";
    }
    {
        std::ofstream filler(data / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 16 && filler; ++i) {
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
            filler.flush();
        }
    }
    const RunResult r = run("--headless --frames 3000 --seed 1 --autoplay --trace - --data-dir " + data.string(), dir);
    ::umount2(data.c_str(), MNT_DETACH);
    EXPECT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> notices;
    while (std::getline(lines, line)) {
        if (line.find("\"event\":\"notice\"") != std::string::npos) {
            notices.push_back(line);
        }
    }
    // Once for the progress and once for the local leaderboard, not every frame.
    ASSERT_EQ(notices.size(), 2u);
    const std::string both = notices[0] + notices[1];
    EXPECT_NE(both.find("\"text\":\"Progress cannot be saved: disk full\""), std::string::npos) << both;
    EXPECT_NE(both.find("\"text\":\"Leaderboard cannot be saved: disk full\""), std::string::npos) << both;
}
