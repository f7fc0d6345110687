// The game asks no server for anything the player did not ask for. A whole
// session as a player has it, in a real window: the intro skipped, a run from
// the title, the game-over menu's leaderboard, a second run, its game over.
// With the desktop's defaults, and with --ads none even when an advert policy
// address is given, libcurl must not have been handed a single request: the
// count is the transport's own, not a reading of the log. The last case shows
// that the count does count.

#include "app/Launcher.h"
#include "content/BuildSettings.h"
#include "engine/platform/Backends.h"
#include "support/RealWindows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Frames counted from the launch; positions in world units (the screen is two
// units high). The title's play button and the game-over menu's trophy and
// play buttons, found on screenshots of this seed.
constexpr const char* SESSION = R"(# skip the intro, start a run from the title, let the bear fall
40 press 0 -0.3
42 release 0 -0.3
140 press 0 -0.3
142 release 0 -0.3
# the game-over menu: the leaderboard, opened and closed
880 press 0.589 0.014
882 release 0.589 0.014
980 press 0.589 0.014
982 release 0.589 0.014
# play again, and fall again
1080 press 0 -0.54
1082 release 0 -0.54
)";
constexpr long SESSION_FRAMES = 1600;

struct SessionCase {
    const char* name;
    std::vector<std::string> options;
    long frames;
    bool expectRequests;
};

std::string caseName(const ::testing::TestParamInfo<SessionCase>& info) { return info.param.name; }

class NothingAsked : public ::testing::TestWithParam<SessionCase> {};

TEST_P(NothingAsked, AWholeSessionInAWindowHandsLibcurlNoRequest) {
    const SessionCase& c = GetParam();
    if (c.name == std::string("desktopDefaults") && content::build::ADS_CONFIG_URL[0] != '\0') {
        GTEST_SKIP() << "this build names an advert policy address (SB_ADS_CONFIG_URL), so its defaults ask for it";
    }
    RealWindows windows;
    if (!windows.ready()) {
        GTEST_SKIP() << RealWindows::NO_SERVER;
    }
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ("sb-nothing-asked-" + std::to_string(::getpid()) + "-" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "session.input") << SESSION;

    std::vector<std::string> args = {"--window", "640x360", "--seed", "11", "--frames", std::to_string(c.frames),
                                     "--input", (dir / "session.input").string(),
                                     "--data-dir", (dir / "data").string(), "--assets", SB_ASSETS_DIR,
                                     "--trace", (dir / "trace.jsonl").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const std::uint64_t before = engine::platform::curlRequestsStarted();
    const int code = app::launch(args, SB_EXECUTABLE);
    const std::uint64_t asked = engine::platform::curlRequestsStarted() - before;
    std::ifstream traceFile(dir / "trace.jsonl");
    const std::string trace((std::istreambuf_iterator<char>(traceFile)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);

    ASSERT_EQ(code, 0);
    if (c.frames == SESSION_FRAMES) {
        // The session went the way a player's would, or it proves nothing.
        EXPECT_NE(trace.find("\"call\":\"ShowLeaderboard\""), std::string::npos);
        std::size_t gameOvers = 0;
        for (std::size_t at = trace.find("\"event\":\"gameOver\""); at != std::string::npos;
             at = trace.find("\"event\":\"gameOver\"", at + 1)) {
            ++gameOvers;
        }
        EXPECT_EQ(gameOvers, 2u);
    }
    if (c.expectRequests) {
        EXPECT_GE(asked, 1u) << "an address the player gave is asked for";
    } else {
        EXPECT_EQ(asked, 0u) << "requests handed to libcurl in a session nobody asked it to make";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Launch, NothingAsked,
    ::testing::Values(
        SessionCase{"desktopDefaults", {}, SESSION_FRAMES, false},
        SessionCase{"adsNone", {"--ads", "none"}, SESSION_FRAMES, false},
        // A port nothing listens on: had it been asked, the refusal comes at once.
        SessionCase{"adsNoneWinsOverAPolicyAddress",
                    {"--ads", "none", "--ads-config", "http://127.0.0.1:1/ads.xml"}, 120, false},
        SessionCase{"aPolicyAddressGivenIsAskedFor",
                    {"--ads", "house", "--ads-config", "http://127.0.0.1:1/ads.xml"}, 120, true}),
    caseName);

}  // namespace
