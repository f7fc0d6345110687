// The platform services on the real game: Escape on the title asks before
// leaving, the share button copies the share text with the score, the scores
// and achievements buttons open the platform's views with what was recorded,
// and every game over goes to the local leaderboard.

#include "services/ServicesInstallation.h"

#include "engine/Trace.h"
#include "engine/platform/RecordingServices.h"
#include "game/Tags.h"
#include "progress/Achievements.h"
#include "tests/game/TitleTestScene.h"
#include "ui/BasicButton.h"

#include "ui/NoticeRoom.h"
#include "ui/PanelFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::platform::OverlayLayer;

class ServicesOnTheGame : public titletest::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        // Services, recorders and trace are all in place before the game loads, so calls are
        // caught from its first frame on.
        services = installDesktopServices(*engine_, {}, "none", {});
        services->useClipboard(clipboard);
        services->useUrlOpener(opener);
        tracePath = ::testing::TempDir() + "/services_bridge_trace.jsonl";
        engine::Trace::open(tracePath);
        loadGame();
        step(3);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use gc()
        // without checking it again.
        ASSERT_NE(gc(), nullptr);
    }
    void TearDown() override {
        engine::Trace::close();
        // The services were built on *engine_, so they go before the base fixture tears down.
        // Members are destroyed in reverse order of declaration, so without this reset the
        // services would also outlive the clipboard and opener they were handed.
        services.reset();
        GameScene::TearDown();
    }

    std::vector<std::string> traceLines(const std::string& event) {
        engine::Trace::close();
        std::vector<std::string> out;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);) {
            if (event.empty() || line.find("\"event\":\"" + event + "\"") != std::string::npos) {
                out.push_back(line);
            }
        }
        engine::Trace::open(tracePath);  // start afresh
        return out;
    }

    // A button of `kind` on the game-over screen, clicked.
    void clickButton(BasicButton::Kind kind) {
        engine::GameObject& o = scene().createObject("Button");
        o.addComponent<engine::SpriteRenderer>();
        BasicButton& b = o.addComponent<BasicButton>();
        b.setKind(kind);
        step();
        b.clickHandler();
    }

    std::unique_ptr<ServicesInstallation> services;
    engine::platform::RecordingClipboard clipboard;
    engine::platform::RecordingUrlOpener opener;
    std::string tracePath;
};

TEST_F(ServicesOnTheGame, EscapeOnTheTitleAsksBeforeQuitting) {
    ASSERT_EQ(gc()->state, GameController::START_MENU);
    pressKey("escape");
    step(2);
    OverlayLayer& overlay = services->overlay();
    ASSERT_EQ(overlay.openKind(), OverlayLayer::Kind::Question);
    EXPECT_EQ(overlay.openTitle(), "Quit Skellow Brumb?");
    EXPECT_EQ(overlay.openHeading(), "QUIT") << "the dialog's top bar is not left empty";
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_EQ(traceLines("service").size(), 1u);

    // Escape again answers no; the game does not see it (it would ask once more).
    pressKey("escape");
    step(2);
    EXPECT_FALSE(overlay.isOpen());
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_EQ(ZentavoUtils::exitConfirmRequests, 1);
    EXPECT_EQ(gc()->state, GameController::START_MENU);

    // Asked again, a click on yes leaves through the game controller.
    pressKey("escape");
    step(2);
    ASSERT_TRUE(overlay.isOpen());
    tap({-0.45f, -0.4f});
    step(2);
    EXPECT_FALSE(overlay.isOpen());
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(gc()->state, GameController::START_MENU) << "the tap that answered did not start a run";
    // Each answer clicked like a button and was traced.
    const std::vector<std::string> lines = traceLines("");  // every line since the last look
    std::vector<std::string> answers;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(answers),
                 [](const std::string& l) { return l.find("\"event\":\"quitAnswer\"") != std::string::npos; });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NE(answers[0].find("\"quit\":false"), std::string::npos) << answers[0];
    EXPECT_NE(answers[1].find("\"quit\":true"), std::string::npos) << answers[1];
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("\"name\":\"btn_click\"") != std::string::npos; }),
              2);
}

TEST_F(ServicesOnTheGame, TheShareButtonCopiesTheShareTextWithTheScore) {
    GameController::setScore(42);
    gc()->state = GameController::GAME_OVER;
    clickButton(BasicButton::Kind::Share);
    ASSERT_EQ(clipboard.texts.size(), 1u);
    EXPECT_EQ(clipboard.texts[0], BasicButton::shareMessage(42));
    EXPECT_EQ(clipboard.texts[0].rfind("I just got a score of 42 in Skellow Brumb! #EdjjikhFfgvh #Zentavo ", 0), 0u);
    EXPECT_EQ(services->overlay().currentNotice(), "Copied to clipboard");
    EXPECT_FALSE(services->overlay().isOpen()) << "the notice does not stop play";
    const std::vector<std::string> notices = traceLines("notice");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("\"text\":\"Copied to clipboard\""), std::string::npos) << notices[0];
}

// An achievement earned mid-jump or at the end of a run is told where it
// covers neither the bear's jump nor the game-over menu where it comes to
// rest, at every shape; with no room it waits, its time kept, and shows once
// there is room.
TEST_F(ServicesOnTheGame, AchievementNoticesCoverNeitherTheBearNorTheRestingMenu) {
    const std::string id = GameServices::achievementCatalogue()[1].ids[0];
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{1728, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        window_->nullRenderer().setOutputSize(w, h);
        step(2);
        gc()->startNewGame();
        step(2);
        gc()->startGameplay();
        step(2);
        OverlayLayer& overlay = services->overlay();
        overlay.showNotice("Rock Hopper", 3, "Sprites/UI/Overlay/achievement_notice");
        step(1);
        engine::Bounds notice;
        float scale = 0;
        if (!overlay.noticePlace(notice, scale)) {
            for (const engine::Bounds& k : scene().findByName("NoticeRoom")->getComponent<NoticeRoom>()->keepClear()) {
                ADD_FAILURE() << "kept clear: (" << k.min.x << ", " << k.min.y << ")-(" << k.max.x << ", " << k.max.y << ")";
            }
            FAIL() << "no room for the notice";
        }
        const engine::Bounds bear = [&] {
            engine::Bounds b;
            EXPECT_TRUE(drawnBox(*scene().findWithTag(tags::PLAYER), b));
            return b;
        }();
        EXPECT_TRUE(notice.max.x <= bear.min.x || notice.min.x >= bear.max.x)
            << "the notice (" << notice.min.x << ".." << notice.max.x << ") is over the bear's jump (" << bear.min.x
            << ".." << bear.max.x << ")";
        EXPECT_GE(scale, 0.5f);
        overlay.advance(10);

        // Earned as the run ends: read while the menu waits below the screen,
        // gone as the menu rises, never over it.
        GameController::setScore(3);
        gc()->gameOver();
        overlay.showNotice("Double Figures", 3, "Sprites/UI/Overlay/achievement_notice");
        engine::GameObject* menu = scene().findWithTag(tags::MENU);
        int shownFrames = 0;
        for (int frame = 0; frame < 240; ++frame) {
            step(1);
            engine::Bounds panel;
            if (overlay.noticePlace(notice, scale)) {
                ++shownFrames;
                if (drawnBox(*menu, panel)) {
                    const bool over = notice.min.x < panel.max.x && panel.min.x < notice.max.x &&
                                      notice.min.y < panel.max.y && panel.min.y < notice.max.y;
                    ASSERT_FALSE(over) << "the notice covers the menu at frame " << frame;
                }
            }
        }
        EXPECT_GE(shownFrames, 60) << "read for a second at least";
        EXPECT_EQ(overlay.currentNotice(), "") << "and gone";
        gc()->state = GameController::START_MENU;
        scene().destroy(*scene().findWithTag(tags::MENU));
        step(2);
    }
    // Nowhere to go: the notice waits with its time kept.
    OverlayLayer& overlay = services->overlay();
    overlay.showNotice("Hat Hazard", 3);
    overlay.setNoticeRoom({{-1, -1}, {1, 1}}, {{{-1, -1}, {1, 1}}});
    engine::Bounds nowhere;
    float scale = 0;
    EXPECT_FALSE(overlay.noticePlace(nowhere, scale));
    overlay.advance(10);
    EXPECT_EQ(overlay.currentNotice(), "Hat Hazard");
}

TEST_F(ServicesOnTheGame, GameOversFillTheLeaderboardItsButtonShows) {
    for (int score : {17, 42, 5}) {
        GameController::setScore(score);
        gc()->state = GameController::IN_GAME;
        gc()->gameOver();
        step();
    }
    const auto submitted = traceLines("leaderboard");
    ASSERT_EQ(submitted.size(), 3u);
    EXPECT_NE(submitted[1].find("\"id\":\"" + GameSettings::GOOGLE_LEADERBOARD + "\",\"score\":42"), std::string::npos)
        << submitted[1];

    clickButton(BasicButton::Kind::Scores);
    OverlayLayer& overlay = services->overlay();
    ASSERT_EQ(overlay.openKind(), OverlayLayer::Kind::List);
    EXPECT_EQ(overlay.openTitle(), "LEADERBOARD");
    const auto& rows = overlay.openRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, "1.   42");
    EXPECT_EQ(rows[1].text, "2.   17");
    EXPECT_EQ(rows[2].text, "3.   5");
    EXPECT_EQ(rows[0].detail, "2026-01-10");
    const auto calls = traceLines("service");
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(calls.back().find("\"call\":\"ShowLeaderboard\""), std::string::npos);
}

TEST_F(ServicesOnTheGame, TheAchievementsButtonShowsTheFifteenWithTheirState) {
    GameServices::ReportAchievement(Achievements::_googleNames[0]);
    GameServices::ReportAchievement(Achievements::_googleNames[14]);
    EXPECT_EQ(services->overlay().currentNotice(), "Double Figures") << "the platform's unlock notice";
    EXPECT_EQ(services->store().achievementProgress(Achievements::_googleNames[0]), 100);

    gc()->state = GameController::GAME_OVER;
    clickButton(BasicButton::Kind::Achievements);
    OverlayLayer& overlay = services->overlay();
    ASSERT_EQ(overlay.openKind(), OverlayLayer::Kind::List);
    EXPECT_EQ(overlay.openTitle(), "ACHIEVEMENTS");
    const auto& rows = overlay.openRows();
    ASSERT_EQ(rows.size(), 15u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool unlocked = i == 0 || i == 14;
        EXPECT_EQ(rows[i].icon, unlocked ? OverlayLayer::Icon::Unlocked : OverlayLayer::Icon::Locked) << rows[i].text;
    }
    EXPECT_EQ(rows[14].text, "Day And Night");
    // Each says in a line how it is earned.
    const auto& notes = overlay.openNotes();
    ASSERT_EQ(notes.size(), rows.size());
    EXPECT_EQ(notes[0], "Set a best score of 10 or more");
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_FALSE(notes[i].empty()) << rows[i].text;
        EXPECT_LE(notes[i].size(), 48u) << rows[i].text << ": one short line";
    }
    // The view closes on a click; the game's buttons do not hear it.
    tap({0, 0});
    step(2);
    EXPECT_FALSE(overlay.isOpen());
    EXPECT_EQ(gc()->state, GameController::GAME_OVER);
}

// The browser opens behind the window, so the game says what happened.
TEST_F(ServicesOnTheGame, TheMakersPageOpensInTheBrowserAndTheGameSaysSo) {
    gc()->state = GameController::GAME_OVER;
    clickButton(BasicButton::Kind::Zentavo);
    EXPECT_EQ(opener.urls, (std::vector<std::string>{GameServices::moreZentavoURL}));
    EXPECT_EQ(services->overlay().currentNotice(), "More games opened in your browser");
    services->overlay().advance(10);
    opener.opens = false;
    gc()->state = GameController::START_MENU;
    clickButton(BasicButton::Kind::Zentavo);
    EXPECT_EQ(services->overlay().currentNotice(), "Could not open the browser");
}

}  // namespace

// On the web the scores button opens the online table, and that is the view:
// the service still hears of it, but no leaderboard window covers the table.
TEST_F(ServicesOnTheGame, OnTheWebTheScoresButtonLeavesTheOnlineTableInView) {
    engine::Application::setOption("platform", "web");
    GameController::setScore(12);
    gc()->state = GameController::IN_GAME;
    gc()->gameOver();
    step();
    clickButton(BasicButton::Kind::Scores);
    step(2);
    EXPECT_EQ(gc()->state, GameController::SCORES);
    EXPECT_NE(scene().findWithTag(tags::HIGH_SCORE_TABLE), nullptr);
    EXPECT_FALSE(services->overlay().isOpen());
    EXPECT_EQ(traceLines("service").size(), 1u) << "the leaderboard call is still made";
    engine::Application::setOption("platform", "");
}
