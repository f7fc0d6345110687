// The desktop window opens the way the player left it: window.ini in the data
// folder keeps its size and fullscreen state, the command line overrides it,
// and a damaged file costs nothing but one log line.

#include "app/CommandLine.h"
#include "app/WindowState.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& logged() {
    static std::vector<std::string> lines;
    return lines;
}

class DesktopWindowState : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: test runners may run these side by side.
        _dir = fs::path(::testing::TempDir()) /
               ("sb-window-state-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        _file = _dir / app::WINDOW_STATE_FILE;
        logged().clear();
        engine::setLogSink([](const char* line) { logged().emplace_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    void write(const std::string& text) {
        std::ofstream out(_file, std::ios::binary);
        out << text;
    }

    fs::path _dir;
    fs::path _file;
};

TEST_F(DesktopWindowState, RemembersSizeAndFullscreenAcrossLaunches) {
    ASSERT_TRUE(app::saveWindowState(_file, {1600, 900, true}));
    app::WindowState back;
    ASSERT_TRUE(app::loadWindowState(_file, back));
    EXPECT_EQ(back.width, 1600);
    EXPECT_EQ(back.height, 900);
    EXPECT_TRUE(back.fullscreen);

    ASSERT_TRUE(app::saveWindowState(_file, {1024, 640, false}));
    ASSERT_TRUE(app::loadWindowState(_file, back));
    EXPECT_EQ(back.width, 1024);
    EXPECT_EQ(back.height, 640);
    EXPECT_FALSE(back.fullscreen);

    // Replaced whole, through a temporary file that does not stay behind.
    EXPECT_FALSE(fs::exists(_dir / "window.ini.tmp"));
    EXPECT_TRUE(logged().empty());
}

TEST_F(DesktopWindowState, RemembersAMaximisedWindowAndReadsFilesFromBeforeIt) {
    ASSERT_TRUE(app::saveWindowState(_file, {1024, 640, false, true}));
    app::WindowState back;
    ASSERT_TRUE(app::loadWindowState(_file, back));
    EXPECT_EQ(back.width, 1024);
    EXPECT_EQ(back.height, 640);
    EXPECT_TRUE(back.maximized);

    // A window.ini written before the game knew about maximised windows.
    write("# The game window as it was last left.\nwidth=1600\nheight=900\nfullscreen=0\n");
    app::WindowState old{800, 600, true, true};
    ASSERT_TRUE(app::loadWindowState(_file, old));
    EXPECT_EQ(old.width, 1600);
    EXPECT_FALSE(old.fullscreen);
    EXPECT_FALSE(old.maximized);

    // A garbled maximised line is left out (and the file kept aside); the rest still reads.
    write("width=1280\nheight=900\nfullscreen=0\nmaximized=yes\n");
    app::WindowState garbled;
    ASSERT_TRUE(app::loadWindowState(_file, garbled));
    EXPECT_EQ(garbled.width, 1280);
    EXPECT_FALSE(garbled.maximized);
    EXPECT_EQ(logged().size(), 2u);

    // The window opens maximised at the remembered size to come back to, unless a size is asked for.
    const app::WindowState maximised{1024, 640, false, true};
    EXPECT_TRUE(app::chooseWindowOptions(app::parseCommandLine({}).options, &maximised).maximized);
    EXPECT_FALSE(app::chooseWindowOptions(app::parseCommandLine({"--window", "800x600"}).options, &maximised).maximized);
}

TEST_F(DesktopWindowState, NoFileYetIsTheDefaultsWithoutComplaint) {
    app::WindowState s;
    EXPECT_FALSE(app::loadWindowState(_file, s));
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 720);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(logged().empty());
}

TEST_F(DesktopWindowState, EveryLineThatMakesSenseIsTakenAndADamagedFileIsKeptAside) {
    // From a start of 800 x 600 fullscreen: what each file leaves.
    const struct {
        const char* text;
        bool used;
        app::WindowState result;
        bool keptAside;
    } cases[] = {
        {"", false, {800, 600, true}, false},
        {"\xef\xbb\xbfwidth = 1600\r\nheight=+900 \r\nfullscreen=0\r\n", true, {1600, 900, false}, false},
        {"garbage", false, {800, 600, true}, true},
        {"\x01\x02\xff\xfe", false, {800, 600, true}, true},
        {"width=1600\nheight=900\n", true, {1600, 900, true}, false},                  // fullscreen left as it was
        {"width=1600\nheight=900\nfullscreen=2\n", true, {1600, 900, true}, true},     // not 0 or 1
        {"width=99999\nheight=900\nfullscreen=0\n", true, {800, 900, false}, true},    // too wide
        {"width=100\nheight=900\nfullscreen=0\n", true, {800, 900, false}, true},      // too narrow
        {"width=-1280\nheight=720\nfullscreen=0\n", true, {800, 720, false}, true},
        {"width=1280\nheight=720x\nfullscreen=0\n", true, {1280, 600, false}, true},
        {"width=1280\nwidth=1400\nheight=720\nfullscreen=0\n", true, {1280, 720, false}, true},  // said twice
        {"width=1280\nheight=720\nfullscreen=0\ncolour=blue\n", true, {1280, 720, false}, true},
        {"width 1280\nheight=720\nfullscreen=0\n", true, {800, 720, false}, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        write(c.text);
        app::WindowState s{800, 600, true};
        EXPECT_EQ(app::loadWindowState(_file, s), c.used) << c.text;
        EXPECT_EQ(s.width, c.result.width) << c.text;
        EXPECT_EQ(s.height, c.result.height) << c.text;
        EXPECT_EQ(s.fullscreen, c.result.fullscreen) << c.text;
        const fs::path aside = _dir / "window.ini.corrupt-1";
        EXPECT_EQ(fs::exists(aside), c.keptAside) << c.text;
        if (c.keptAside) {
            std::ifstream in(aside, std::ios::binary);
            std::stringstream kept;
            kept << in.rdbuf();
            EXPECT_EQ(kept.str(), c.text) << "the player's file is kept, not overwritten";
        }
    }
    // Far too big to be a window file: not even read, moved aside whole.
    write(std::string(100000, '#'));
    logged().clear();
    app::WindowState s;
    EXPECT_FALSE(app::loadWindowState(_file, s));
    EXPECT_EQ(logged().size(), 1u);
    EXPECT_FALSE(fs::exists(_file));
    EXPECT_TRUE(fs::exists(_dir / "window.ini.corrupt-1"));
}

TEST_F(DesktopWindowState, CommentsBlankLinesAndWindowsLineEndingsAreFine) {
    write("# kept by the game\r\n\r\nfullscreen=1\r\nheight=768\r\nwidth=1366\r\n");
    app::WindowState s;
    ASSERT_TRUE(app::loadWindowState(_file, s));
    EXPECT_EQ(s.width, 1366);
    EXPECT_EQ(s.height, 768);
    EXPECT_TRUE(s.fullscreen);
}

TEST_F(DesktopWindowState, AFolderThatCannotBeWrittenIsALogLine) {
    // A plain file stands where the folder should be: nothing can be written under it.
    write("not a folder");
    EXPECT_FALSE(app::saveWindowState(_file / "window.ini", {}));
    EXPECT_EQ(logged().size(), 1u);
}

struct ChoiceCase {
    const char* name;
    std::vector<std::string> args;
    bool remembered;  // window.ini says 1600x900 fullscreen
    int width;
    int height;
    bool fullscreen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopWindowChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DesktopWindowChoice, CommandLineWinsThenTheRememberedWindow) {
    const ChoiceCase& c = GetParam();
    const app::ParseResult parsed = app::parseCommandLine(c.args);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const app::WindowState remembered{1600, 900, true};
    const auto wo = app::chooseWindowOptions(parsed.options, c.remembered ? &remembered : nullptr);
    EXPECT_EQ(wo.width, c.width);
    EXPECT_EQ(wo.height, c.height);
    EXPECT_EQ(wo.fullscreen, c.fullscreen);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, DesktopWindowChoice,
    ::testing::Values(
        ChoiceCase{"FirstLaunch", {}, false, 1280, 720, false},
        ChoiceCase{"AsLeft", {}, true, 1600, 900, true},
        ChoiceCase{"SizeGivenMeansThatWindow", {"--window", "800x600"}, true, 800, 600, false},
        ChoiceCase{"FullscreenGivenKeepsTheRememberedSize", {"--fullscreen"}, true, 1600, 900, true},
        ChoiceCase{"BothGiven", {"--window", "800x600", "--fullscreen"}, true, 800, 600, true},
        ChoiceCase{"GivenOnFirstLaunch", {"--window", "1024x768"}, false, 1024, 768, false},
        ChoiceCase{"AFolderNamedLikeAnOptionIsAFolder", {"--data-dir", "--window"}, true, 1600, 900, true},
        ChoiceCase{"OtherOptionsLeaveTheWindowAlone", {"--seed", "4", "--frames", "10"}, true, 1600, 900, true}));

}  // namespace
