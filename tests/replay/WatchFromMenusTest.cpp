// Watching a kept run from the menus, in a launch put together as the
// desktop's: the committed scripted launch (seed 11) ends its first run, R on
// the game-over menu plays it back in a fresh game scene with the REPLAY mark
// and nothing of the title left on screen, nothing reaches the saves or the
// leaderboard meanwhile, and when it is over (or left with Escape) the
// game-over menu is back with the run's numbers and the launch's values.
// The share text offers the best run as a link to the page, or as a file.

#include "content/Content.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/Replay.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Headless.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "game/Tags.h"
#include "replay/RunRecorder.h"
#include "replay/RunWatch.h"
#include "services/GameServices.h"
#include "services/ServicesInstallation.h"
#include "ui/BasicButton.h"
#include "ui/MenuControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path SCRIPT = fs::path(__FILE__).parent_path().parent_path() / "app" / "replay" / "seed11.input";
// The scripted launch's first run ends at this frame; its menu has arrived some 160 frames later.
constexpr long FIRST_GAME_OVER = 3483;
constexpr long WATCH_AT = 3650;

// The script's first run and the keys given, "FRAME keydown NAME" each.
std::string firstRunThen(const std::vector<std::pair<long, std::string>>& keys) {
    std::ifstream in(SCRIPT);
    std::string line;
    std::ostringstream out;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || std::stol(line) < FIRST_GAME_OVER) {
            out << line << '\n';
        }
    }
    for (const auto& [frame, key] : keys) {
        out << frame << " keydown " << key << '\n' << frame + 1 << " keyup " << key << '\n';
    }
    return out.str();
}

class WatchFromMenus : public ::testing::Test {
protected:
    void SetUp() override { launch(""); }
    // A launch as the desktop's; `bestFile` keeps the best run (empty: memory only).
    void launch(const std::string& bestFile) {
        engine::Application::reset();
        engine::Application::setOption("platform", "android");
        engine::Clock::setLocalTimeOverride(engine::LocalTime{2026, 6, 1, 12, 0, 0});
        engine::Random::seed(11);
        engine::Trace::setListener([this](std::string_view line) { trace.emplace_back(line); });
        prefs.onWrite = [this](const std::string& key, int value) { written.push_back(key + "=" + std::to_string(value)); };
        engine::Preferences::setActive(&prefs);
        engine::Assets::setRoot(SB_ASSETS_DIR);
        engine::EngineConfig config;
        config.headless = true;
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::platform::HeadlessWindow>(1280, 720),
                                                  engine::platform::makeSilentAudioDevice(),
                                                  engine::platform::createSdlDecoders(), config);
        content::resetLaunchState();
        content::registerAll();
        services = installDesktopServices(*engine, std::string(), "none", std::string());
        recorder = std::make_unique<replay::RunRecorder>(*engine, replay::bestRunFile(bestFile));
        watch = std::make_unique<replay::RunWatch>(*engine, *recorder, std::string(), std::string());
    }
    void TearDown() override {
        watch.reset();
        recorder.reset();
        services.reset();
        engine.reset();
        engine::Trace::setListener({});
        engine::Preferences::setActive(nullptr);
    }

    void play(const std::string& script) {
        engine::InputScript s;
        std::string why;
        ASSERT_TRUE(engine::InputScript::parse(script, s, &why)) << why;
        engine->setInputScript(std::move(s));
        ASSERT_TRUE(engine->loadScene(content::FIRST_SCENE));
    }
    void stepUntil(long frame, const std::function<void()>& each = {}) {
        while (engine::Time::frameCount() < frame) {
            engine->stepFrame(1.0f / 60.0f);
            if (each) {
                each();
            }
        }
    }
    engine::GameObject* shown(const char* name) {
        engine::GameObject* o = engine->scene().findByName(name);
        return o != nullptr && !o->isDestroyed() && o->activeInHierarchy() ? o : nullptr;
    }
    GameController& gc() { return *GameController::find(engine->scene()); }
    int countOf(const std::string& what) const {
        int n = 0;
        for (const std::string& line : trace) {
            n += line.find(what) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> trace;
    std::vector<std::string> written;
    engine::Preferences prefs;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<ServicesInstallation> services;
    std::unique_ptr<replay::RunRecorder> recorder;
    std::unique_ptr<replay::RunWatch> watch;
};

TEST_F(WatchFromMenus, TheRunJustPlayedPlaysBackAndTheGameOverMenuComesBack) {
    play(firstRunThen({{WATCH_AT, "r"}}));
    stepUntil(WATCH_AT - 1);
    ASSERT_EQ(gc().state, GameController::GAME_OVER);
    ASSERT_NE(shown("watch"), nullptr) << "the game-over menu offers the run just played";
    const int score = GameController::score();
    const int best = GameController::scoreHigh();
    const int coins = GameController::coins();
    const std::size_t requests = GameServices::requests.size();
    const std::size_t saves = written.size();
    const std::size_t entries = services->store().leaderboard(GameSettings::GOOGLE_LEADERBOARD).size();

    // Through the whole watch: the mark, none of the title, no save, no recording.
    bool marked = false;
    bool titleSeen = false;
    long watchedFrames = 0;
    stepUntil(WATCH_AT + 3200, [&] {
        if (!watch->watching()) {
            return;
        }
        ++watchedFrames;
        marked = marked || shown("ReplayMark") != nullptr;
        for (const char* piece : {"TitleSkellow", "TitleBrumb", "TitleBall", "shop", "StartPrompt"}) {
            titleSeen = titleSeen || (gc().state == GameController::IN_GAME && shown(piece) != nullptr);
        }
    });
    ASSERT_FALSE(watch->watching()) << "the watch is over";
    EXPECT_TRUE(watch->lastCheck().valid) << watch->lastCheck().why;
    EXPECT_EQ(watch->lastCheck().score, score);
    EXPECT_GT(watchedFrames, 2000);
    EXPECT_TRUE(marked) << "the REPLAY mark was up";
    EXPECT_FALSE(titleSeen) << "the title's pieces stayed on screen in the watched run";
    EXPECT_EQ(written.size(), saves) << "the watch saved " << written.back();
    EXPECT_EQ(GameServices::requests.size(), requests);
    EXPECT_EQ(services->store().leaderboard(GameSettings::GOOGLE_LEADERBOARD).size(), entries);
    EXPECT_EQ(recorder->lastRun()->value("launchFrame", -1), recorder->bestRun()->value("launchFrame", -1))
        << "the watched run was not kept as a run of its own";
    EXPECT_EQ(GameController::runObserver, recorder.get()) << "the next runs are recorded again";

    // The screen the player came from, with its numbers.
    EXPECT_EQ(gc().state, GameController::GAME_OVER);
    engine::GameObject* menu = engine->scene().findWithTag(tags::MENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->getComponent<MenuControl>()->isReady);
    EXPECT_NE(shown("watch"), nullptr) << "the menu offers the run again";
    EXPECT_EQ(GameController::score(), score);
    EXPECT_EQ(GameController::scoreHigh(), best);
    EXPECT_EQ(GameController::coins(), coins);
    EXPECT_EQ(shown("TitleSkellow"), nullptr);
    EXPECT_EQ(&engine::Preferences::active(), &prefs);
    EXPECT_EQ(countOf("\"event\":\"watch\""), 1);
    EXPECT_EQ(countOf("\"ended\":\"as recorded\""), 1);
    // Nothing of the watched run is in the launch's trace.
    EXPECT_EQ(countOf("\"event\":\"gameOver\""), 1);
}

TEST_F(WatchFromMenus, EscapeLeavesAtOnceAndTheBestRunWaitsOnTheTitle) {
    // Space held for a while: four times as fast, and the mark says so.
    play(firstRunThen({{WATCH_AT, "r"}, {WATCH_AT + 200, "escape"}}) + std::to_string(WATCH_AT + 100) +
         " keydown space\n" + std::to_string(WATCH_AT + 150) + " keyup space\n");
    const auto markText = [&] {
        engine::GameObject* mark = shown("ReplayMark");
        return mark != nullptr ? mark->getComponent<engine::TextMesh>()->text : std::string("(none)");
    };
    stepUntil(WATCH_AT + 90);
    EXPECT_EQ(markText(), "REPLAY");
    stepUntil(WATCH_AT + 120);
    EXPECT_EQ(markText(), "REPLAY  4x");
    stepUntil(WATCH_AT + 170);
    EXPECT_EQ(markText(), "REPLAY");
    stepUntil(WATCH_AT + 203);
    EXPECT_FALSE(watch->watching());
    EXPECT_EQ(gc().state, GameController::GAME_OVER);
    EXPECT_EQ(countOf("\"ended\":\"left\""), 1);
    EXPECT_EQ(GameController::runObserver, recorder.get());
    // A second watch works as the first.
    EXPECT_TRUE(watch->canWatch(RunViewer::Run::Last));
    EXPECT_TRUE(watch->canWatch(RunViewer::Run::Best));
    watch->watch(RunViewer::Run::Best);
    stepUntil(WATCH_AT + 260);
    EXPECT_TRUE(watch->watching());
    EXPECT_NE(shown("ReplayMark"), nullptr);
    stepUntil(WATCH_AT + 3400);
    EXPECT_FALSE(watch->watching());
    EXPECT_TRUE(watch->lastCheck().valid) << "the second watch plays as the run did: " << watch->lastCheck().why;
    EXPECT_EQ(gc().state, GameController::GAME_OVER);
}

}  // namespace

TEST_F(WatchFromMenus, TheTitleWatchesTheBestRunOfAnEarlierLaunchAndComesBack) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("sb-watch-title-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    play(firstRunThen({}));
    stepUntil(WATCH_AT);
    {
        std::ofstream(dir / "best.replay", std::ios::binary) << recorder->bestRunBytes();
    }
    TearDown();
    launch((dir / "best.replay").string());
    // A tap skips the intro; R on the title.
    play("5 press 0 0\n6 release 0 0\n60 keydown r\n61 keyup r\n");
    stepUntil(59);
    ASSERT_EQ(gc().state, GameController::START_MENU);
    ASSERT_NE(shown("watch"), nullptr) << "the title offers the best run";
    const std::size_t saves = written.size();
    stepUntil(70);
    EXPECT_TRUE(watch->watching());
    stepUntil(3200);
    ASSERT_FALSE(watch->watching());
    EXPECT_TRUE(watch->lastCheck().valid) << watch->lastCheck().why;
    EXPECT_EQ(gc().state, GameController::START_MENU);
    for (const char* piece : {"TitleSkellow", "TitleBrumb", "TitleBall", "shop", "watch", "copyright"}) {
        EXPECT_NE(shown(piece), nullptr) << piece << " is back on the title";
    }
    EXPECT_EQ(GameController::score(), 0) << "the watched run's score is not the launch's";
    EXPECT_EQ(written.size(), saves) << "the watch saved " << written.back();
    fs::remove_all(dir);
}

namespace {

// The share text names the best run: a link with the whole file in its
// address (base64url, no padding) when the page is known, a file beside the
// saves when the link would be too long, nothing without a page.
class ShareBestRun : public WatchFromMenus {};

TEST_F(ShareBestRun, TheShareTextLinksThePageWithTheWholeReplay) {
    play(firstRunThen({}));
    stepUntil(WATCH_AT);
    ASSERT_NE(recorder->bestRun(), nullptr);
    EXPECT_EQ(watch->bestRunToShare(), "") << "no page address, no link";

    const std::string bytes = recorder->bestRunBytes();
    const std::string encoded = engine::ReplayFile::toBase64Url(bytes);
    EXPECT_EQ(encoded.find('='), std::string::npos);
    const struct {
        const char* page;
        std::string link;
    } cases[] = {{"https://play.example/game/", "https://play.example/game/?replay=" + encoded},
                 {"https://play.example/?lang=en", "https://play.example/?lang=en&replay=" + encoded}};
    for (const auto& c : cases) {
        watch.reset();
        watch = std::make_unique<replay::RunWatch>(*engine, *recorder, std::string(), c.page);
        const std::string line = watch->bestRunToShare();
        ASSERT_NE(line.find(c.link), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - c.link.size()), c.link) << "the address ends the line";
        // The page reads back exactly the file.
        std::string back;
        ASSERT_TRUE(engine::ReplayFile::fromBase64Url(encoded, back, engine::ReplayLimits{}.maxFileBytes));
        EXPECT_EQ(back, bytes);
    }

    // The share button puts it on the clipboard with the share text.
    engine::GameObject* share = shown("share");
    ASSERT_NE(share, nullptr);
    share->getComponent<BasicButton>()->clickHandler();
    ASSERT_FALSE(GameServices::requests.empty());
    const std::string& shared = GameServices::requests.back();
    EXPECT_NE(shared.find("I just got a score of " + std::to_string(GameController::score())), std::string::npos);
    EXPECT_NE(shared.find("\n"), std::string::npos);
    EXPECT_NE(shared.find(cases[1].link), std::string::npos);
    EXPECT_EQ(countOf("\"event\":\"share\",\"replay\":\"link\""), 3) << trace.back();
}

TEST_F(ShareBestRun, AReplayTooLongForALinkIsSharedAsAFileBesideTheSaves) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("sb-share-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A best run whose frames carry input that does not compress: well over 32 KB encoded.
    engine::Recording big;
    replay::stampRecording(big);
    big.score = 77;
    std::uint32_t noise = 12345;
    for (int f = 0; f < 9000; ++f) {
        engine::ReplayFrame frame;
        frame.outputWidth = 1280;
        frame.outputHeight = 720;
        noise = noise * 1664525u + 1013904223u;
        engine::platform::InputEvent e;
        e.type = engine::platform::InputEvent::Type::PointerMove;
        e.x = float(noise % 1280);
        e.y = float((noise >> 12) % 720);
        frame.events.push_back(e);
        big.frames.push_back(frame);
    }
    std::string why;
    ASSERT_TRUE(engine::ReplayFile::save((dir / "best.replay").string(), big, &why)) << why;
    watch.reset();
    recorder = std::make_unique<replay::RunRecorder>(*engine, replay::bestRunFile((dir / "best.replay").string()));
    ASSERT_NE(recorder->bestRun(), nullptr);
    ASSERT_GT(engine::ReplayFile::toBase64Url(recorder->bestRunBytes()).size(), replay::RunWatch::MOST_LINK_BYTES);
    watch = std::make_unique<replay::RunWatch>(*engine, *recorder, dir.string(), "https://play.example/");
    const std::string line = watch->bestRunToShare();
    const fs::path file = dir / "shared" / "best-run-77.replay";
    EXPECT_EQ(line.find("?replay="), std::string::npos) << line;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    std::ifstream in(file, std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), recorder->bestRunBytes());
    EXPECT_EQ(countOf("\"replay\":\"file\""), 1);
    fs::remove_all(dir);
}

}  // namespace
