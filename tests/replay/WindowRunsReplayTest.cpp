// Runs played the way a window plays them — uneven time steps, the window
// resized mid-run, the focus lost (the run pauses) and given back, Escape to
// go on, an advert covering the game — are recorded, and each recording
// played headless from a fresh game gives the run's own trace, line for
// line, and ends with the run's score.

#include "autoplay/Autoplayer.h"
#include "content/Content.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Replay.h"
#include "engine/Assets.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "game/GameController.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Headless.h"
#include "replay/ReplayDirector.h"
#include "replay/RunRecorder.h"
#include "services/GameServices.h"
#include "services/ServicesInstallation.h"
#include "tests/replay/ReplayTraces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::platform::InputEvent;

namespace {

InputEvent event(InputEvent::Type type, const char* key = "") {
    InputEvent e;
    e.type = type;
    e.name = key;
    return e;
}

// Frames into a run after which the built-in player gives up.
constexpr long GIVE_UP_AFTER = 2400;

struct WindowCase {
    const char* name;
    unsigned seed;
    bool jitter;        // time steps of 15 to 18 / 960 s instead of 1/60 s, some off the grid
    // Frames from the first run's start (-1: never):
    long resizeAt;      // the window changes shape
    long focusLostAt;   // the window loses the focus, gets it back a second later, then Escape
    long advertFrom;    // an advert covers the game for 90 frames
    int gameSpeed = 100;  // the player's game speed, percent
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

struct LaunchResult {
    std::vector<std::string> trace;
    std::vector<engine::Recording> runs;
};

// A launch as the desktop puts it together, in this process, playing for `frames`.
LaunchResult playLaunch(const WindowCase& c, long frames, const fs::path& keep) {
    LaunchResult result;
    engine::Application::reset();
    engine::Application::setOption("platform", "android");
    engine::Application::setOption("game-speed", std::to_string(c.gameSpeed));
    engine::Clock::setLocalTimeOverride(engine::LocalTime{2026, 6, 1, 12, 0, 0});
    engine::Random::seed(c.seed);
    engine::Trace::setListener([&](std::string_view line) { result.trace.emplace_back(line); });
    engine::Preferences prefs;
    prefs.onWrite = [](const std::string& key, int value) {
        engine::Trace::Event("save").field("key", key).field("value", value).emit();
    };
    engine::Preferences::setActive(&prefs);
    engine::Assets::setRoot(SB_ASSETS_DIR);
    {
        auto window = std::make_unique<engine::platform::HeadlessWindow>(1280, 720);
        engine::platform::HeadlessWindow* win = window.get();
        engine::EngineConfig config;
        config.headless = true;
        engine::Engine engine(std::move(window), engine::platform::makeSilentAudioDevice(),
                              engine::platform::createSdlDecoders(), config);
        content::resetLaunchState();
        content::registerAll();
        auto services = installDesktopServices(engine, std::string(), "none", std::string());
        installAutoplayer(engine);
        // The built-in player stops jumping a while into each run, so that every run ends.
        long runStart = -1;
        long firstRun = -1;
        auto player = engine.inputHook();
        engine.setInputHook([&, player](std::vector<InputEvent>& out) {
            GameController* gc = GameController::find(engine.scene());
            const long now = engine::Time::frameCount();
            if (gc != nullptr && gc->state == GameController::ROLL_IN && runStart < 0) {
                runStart = now;
                firstRun = firstRun < 0 ? now : firstRun;
            }
            if (gc != nullptr && gc->state != GameController::ROLL_IN && gc->state != GameController::IN_GAME) {
                runStart = -1;
            }
            std::vector<InputEvent> mine;
            player(mine);
            const bool givingUp = gc != nullptr && gc->state == GameController::IN_GAME && runStart >= 0 &&
                                  now - runStart > GIVE_UP_AFTER;
            if (!givingUp) {
                out.insert(out.end(), mine.begin(), mine.end());
            }
        });
        replay::RunRecorder recorder(engine, nullptr);
        recorder.keepEveryRunIn(keep.string());
        EXPECT_TRUE(engine.loadScene(content::FIRST_SCENE));
        for (long f = 0; f < frames; ++f) {
            // What the case does, counted from the first run's start.
            const long r = firstRun < 0 ? -1000000 : f - firstRun;
            if (r == c.resizeAt) {
                win->nullRenderer().setOutputSize(1000, 750);
            }
            if (r == c.focusLostAt) {
                win->post(event(InputEvent::Type::FocusLost));
            }
            if (c.focusLostAt >= 0 && r == c.focusLostAt + 60) {
                win->post(event(InputEvent::Type::FocusGained));
            }
            if (c.focusLostAt >= 0 && r == c.focusLostAt + 90) {
                win->post(event(InputEvent::Type::KeyDown, "escape"));
            }
            if (c.focusLostAt >= 0 && r == c.focusLostAt + 92) {
                win->post(event(InputEvent::Type::KeyUp, "escape"));
            }
            if (r == c.advertFrom) {
                GameServices::InterstitialAdIsDisplayed = true;
            }
            if (c.advertFrom >= 0 && r == c.advertFrom + 90) {
                GameServices::InterstitialAdIsDisplayed = false;
            }
            float seconds = 1.0f / 60.0f;
            if (c.jitter) {
                // A window's steps: mostly on the grid, now and then a measured one that is not.
                seconds = f % 97 == 5 ? 0.0171234f : float(15 + (f * 7) % 4) / 960.0f;
            }
            engine.stepFrame(seconds);
        }
    }
    engine::Trace::setListener({});
    engine::Preferences::setActive(nullptr);
    for (int k = 1; fs::exists(keep / ("run-" + std::to_string(k) + ".replay")); ++k) {
        engine::Recording r;
        std::string why;
        EXPECT_TRUE(engine::ReplayFile::load((keep / ("run-" + std::to_string(k) + ".replay")).string(), r, &why))
            << why;
        result.runs.push_back(std::move(r));
    }
    return result;
}

class WindowRunsReplay : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowRunsReplay, EveryRunPlaysBackToItsOwnTrace) {
    const WindowCase& c = GetParam();
    const fs::path keep = fs::path(::testing::TempDir()) / (std::string("runs-") + c.name);
    fs::remove_all(keep);
    fs::create_directories(keep);
    const LaunchResult launch = playLaunch(c, 7000, keep);
    ASSERT_GE(launch.runs.size(), 1u) << "no run ended";
    // What the case does to the window happened inside a recorded run.
    bool resized = false;
    bool focusLost = false;
    bool advert = false;
    for (const engine::Recording& run : launch.runs) {
        for (const engine::ReplayFrame& f : run.frames) {
            resized = resized || f.outputWidth != run.frames.front().outputWidth;
            advert = advert || !f.signals.empty();
            for (const InputEvent& e : f.events) {
                focusLost = focusLost || e.type == InputEvent::Type::FocusLost;
            }
        }
    }
    EXPECT_EQ(resized, c.resizeAt >= 0);
    EXPECT_EQ(focusLost, c.focusLostAt >= 0);
    EXPECT_EQ(advert, c.advertFrom >= 0);
    EXPECT_EQ(launch.runs.front().gameSpeed, c.gameSpeed);

    for (std::size_t k = 0; k < launch.runs.size(); ++k) {
        const engine::Recording& run = launch.runs[k];
        std::vector<std::string> replayed;
        engine::Trace::setListener([&](std::string_view line) { replayed.emplace_back(line); });
        engine::Assets::setRoot(SB_ASSETS_DIR);
        const replay::ReplayCheck check = replay::playHeadless(run, engine::platform::createSdlDecoders());
        engine::Trace::setListener({});
        EXPECT_TRUE(check.valid) << "run " << k + 1 << ": " << check.why;
        EXPECT_EQ(check.score, run.score) << "run " << k + 1;
        EXPECT_EQ(check.frames, static_cast<long>(run.frames.size()));
        const long start = static_cast<long>(run.value("launchFrame", -1));
        const std::string diff = replaytest::difference(
            replaytest::runSlice(launch.trace, start, static_cast<long>(run.frames.size())),
            replaytest::withoutLog(replayed));
        EXPECT_EQ(diff, "") << "run " << k + 1 << " of " << c.name;
    }
    fs::remove_all(keep);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowRunsReplay,
    ::testing::Values(WindowCase{"steady", 3, false, -1, -1, -1},
                      WindowCase{"jittered", 3, true, -1, -1, -1},
                      WindowCase{"resized_mid_run", 5, true, 900, -1, -1},
                      WindowCase{"focus_lost_and_paused", 7, true, -1, 700, -1},
                      WindowCase{"advert_over_the_run", 3, false, -1, -1, 1000},
                      WindowCase{"all_at_once", 11, true, 600, 1000, 1600},
                      WindowCase{"slower_game", 13, true, 800, -1, -1, 80}),
    [](const ::testing::TestParamInfo<WindowCase>& param) { return std::string(param.param.name); });

}  // namespace
