// Hours of play in one process, the way an attract-mode kiosk would run it:
// the whole game put together as a launch does it, the autoplayer at the
// controls, game over after game over. Nothing may crash, no traced number
// may turn into NaN or run away, the scene may not collect objects, and the
// memory the process holds may not creep up once the first hour has warmed it.
//
// The ten-hour run is not part of the default suite (about ten minutes in a
// release build):  ctest -C Soak -L soak   (or reliability_tests
// --gtest_also_run_disabled_tests --gtest_filter='Soak.*'). The short run is.

#include "content/Content.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Assets.h"
#include "engine/Scene.h"
#include "engine/Trace.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Headless.h"
#include "autoplay/Autoplayer.h"
#include "game/GameController.h"
#include "services/ServicesInstallation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr long FRAMES_PER_HOUR = 60L * 60 * 60;
// A traced number this far from zero is a value that ran away (the frame
// number itself is left out: it counts up for ever).
constexpr double RUNAWAY = 1.0e7;
// More objects than this in the scene at once means something is not removed.
constexpr std::size_t MAX_LIVE_OBJECTS = 2000;
constexpr double MEMORY_GROWTH = 1.05;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MEMORY_IS_MEASURABLE = false;  // the sanitizer's quarantine grows on its own
#else
constexpr bool MEMORY_IS_MEASURABLE = true;
#endif

fs::path scratch() {
    const char* dir = std::getenv("TEST_TMPDIR");
    return fs::path(dir != nullptr ? dir : "/tmp") / "soak";
}

// The process's peak resident size so far, in kB.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// What one stretch of the trace showed.
struct TraceCheck {
    long lines = 0;
    long gameOvers = 0;
    std::string firstBadLine;
};

// Every number in every line is finite (the trace writes NaN and infinity as
// null) and within bounds.
void checkTrace(const fs::path& file, TraceCheck& out) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        ++out.lines;
        if (line.find("\"event\":\"gameOver\"") != std::string::npos) {
            ++out.gameOvers;
        }
        if (!out.firstBadLine.empty()) {
            continue;
        }
        if (line.find(":null") != std::string::npos) {
            out.firstBadLine = line;
            continue;
        }
        for (std::size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1)) {
            const char* start = line.c_str() + colon + 1;
            if (*start != '-' && (*start < '0' || *start > '9')) {
                continue;
            }
            if (colon >= 7 && line.compare(colon - 7, 7, "\"frame\"") == 0) {
                continue;
            }
            const double v = std::strtod(start, nullptr);
            if (!std::isfinite(v) || std::fabs(v) > RUNAWAY) {
                out.firstBadLine = line;
                break;
            }
        }
    }
}

// The game as a launch puts it together, headless, with no network and no data folder.
class Kiosk final {
public:
    Kiosk() {
        engine::Application::reset();
        engine::Preferences::setActive(&_prefs);
        engine::Random::seed(7);
        engine::EngineConfig config;
        config.headless = true;
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::platform::HeadlessWindow>(1280, 720),
                                                  engine::platform::makeSilentAudioDevice(),
                                                  engine::platform::createSdlDecoders(), config);
        engine::Assets::setRoot(SB_ASSETS_DIR);
        content::resetLaunchState();
        content::registerAll();
        _services = installDesktopServices(*engine, {}, "none", {});
        installAutoplayer(*engine);
        engine->loadScene(content::FIRST_SCENE);
    }
    ~Kiosk() {
        _services.reset();
        engine.reset();
        engine::Preferences::setActive(nullptr);
        engine::Scenes::clear();
        engine::Templates::clear();
        engine::Application::reset();
    }
    Kiosk(const Kiosk&) = delete;
    Kiosk& operator=(const Kiosk&) = delete;

    std::size_t liveObjects() { return engine->scene().objects().size(); }
    const engine::Preferences& prefs() const { return _prefs; }

    std::unique_ptr<engine::Engine> engine;

private:
    engine::Preferences _prefs;
    std::unique_ptr<ServicesInstallation> _services;
};

// Plays `frames` frames and checks as it goes; memory is compared from `baselineFrame` on.
void soak(long frames, long baselineFrame) {
    const fs::path folder = scratch();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);

    Kiosk kiosk;
    TraceCheck trace;
    std::size_t mostObjects = 0;
    long baselineKb = 0;
    // The trace is written in stretches and checked and dropped as it goes, so
    // the disk holds at most one stretch of it.
    constexpr long STRETCH = 36000;
    int stretch = 0;
    fs::path current = folder / "trace-0.jsonl";
    ASSERT_TRUE(engine::Trace::open(current.string()));

    for (long frame = 1; frame <= frames; ++frame) {
        kiosk.engine->stepFrame(1.0f / 60.0f);
        mostObjects = std::max(mostObjects, kiosk.liveObjects());
        if (frame == baselineFrame) {
            baselineKb = peakResidentKb();
        }
        if (frame % STRETCH == 0 || frame == frames) {
            engine::Trace::close();
            checkTrace(current, trace);
            fs::remove(current, ec);
            ASSERT_TRUE(trace.firstBadLine.empty()) << "at frame " << frame << ": " << trace.firstBadLine;
            ASSERT_LE(mostObjects, MAX_LIVE_OBJECTS) << "at frame " << frame;
            if (frame < frames) {
                current = folder / ("trace-" + std::to_string(++stretch) + ".jsonl");
                ASSERT_TRUE(engine::Trace::open(current.string()));
            }
        }
    }
    engine::Trace::close();

    // The kiosk played: runs ended and were paid for.
    EXPECT_GE(trace.gameOvers, frames / (3 * FRAMES_PER_HOUR / 60) / 4) << "too few game overs";
    EXPECT_GT(kiosk.prefs().getInt("coins"), 0);
    EXPECT_GT(trace.lines, frames / 100);
    ::testing::Test::RecordProperty("mostLiveObjects", static_cast<int>(mostObjects));
    ::testing::Test::RecordProperty("gameOvers", static_cast<int>(trace.gameOvers));

    const long endKb = peakResidentKb();
    ::testing::Test::RecordProperty("baselinePeakKb", static_cast<int>(baselineKb));
    ::testing::Test::RecordProperty("endPeakKb", static_cast<int>(endKb));
    if (MEMORY_IS_MEASURABLE) {
        ASSERT_GT(baselineKb, 0);
        EXPECT_LE(static_cast<double>(endKb), MEMORY_GROWTH * static_cast<double>(baselineKb))
            << "peak resident size grew from " << baselineKb << " kB to " << endKb << " kB";
    }
    fs::remove_all(folder, ec);
}

// About half an hour of play, the first ten minutes to warm up.
TEST(Soak, HalfAnHourOfPlayStaysBounded) {
    soak(100000, 36000);
}

// Ten hours of play, the first hour to warm up.
TEST(Soak, DISABLED_TenHours) {
    soak(10 * FRAMES_PER_HOUR, FRAMES_PER_HOUR);
}

}  // namespace
