// House adverts on the real game, headless: with a policy that makes every
// game due, each game over brings the advert up (the trace says so), the game
// stands still and silent while it is up, it takes no click for three seconds,
// and when it closes the menu goes on and brings its music. An advert that
// comes during a run holds the run: the bear cannot die behind it.

#include "services/ServicesInstallation.h"

#include "audio/SoundManager.h"
#include "engine/Audio.h"
#include "engine/Trace.h"
#include "game/Tags.h"
#include "tests/game/TitleTestScene.h"
#include "ui/MenuControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::platform::OverlayLayer;

class HouseAdverts : public titletest::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        const std::string doc = ::testing::TempDir() + "/house_every_game.xml";
        std::FILE* f = std::fopen(doc.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(policy(), f);
        std::fclose(f);
        services = installDesktopServices(*engine_, {}, "house", "file://" + doc);
        tracePath = ::testing::TempDir() + "/house_adverts_trace.jsonl";
        engine::Trace::open(tracePath);
        ASSERT_TRUE(engine_->loadScene(content::FIRST_SCENE));
    }
    virtual const char* policy() const {
        return "<ads><config><start>0</start><frequency>-1</frequency></config></ads>";
    }
    void TearDown() override {
        engine::Trace::close();
        services.reset();
        GameScene::TearDown();
    }

    template <class Pred>
    bool stepUntil(Pred done, int limit = 1200) {
        for (int i = 0; i < limit && !done(); ++i) {
            step();
        }
        return done();
    }
    // Trace lines of one event (every line, for "") since the last call.
    std::vector<std::string> take(const std::string& event) {
        engine::Trace::close();
        std::vector<std::string> out;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);) {
            if (event.empty() || line.find("\"event\":\"" + event + "\"") != std::string::npos) {
                out.push_back(line);
            }
        }
        engine::Trace::open(tracePath);
        return out;
    }
    static bool musicPlaying() {
        const engine::AudioSource* m = SoundManager::musicSource();
        return m != nullptr && m->isPlaying();
    }

    std::unique_ptr<ServicesInstallation> services;
    std::string tracePath;
};

TEST_F(HouseAdverts, EveryGameOverBringsTheAdvertAndTheMenuWaitsBehindIt) {
    ASSERT_TRUE(stepUntil([this] { return scene().name() == "Game" && gc() != nullptr; }));
    step(5);
    ASSERT_TRUE(AdMediationBridge::isInitialised());
    ASSERT_TRUE(GameServices::IsAdLoaded()) << "the first advert is loaded as the SDK starts";
    OverlayLayer& overlay = services->overlay();
    tap({0, 0});
    for (int run = 1; run <= 3; ++run) {
        ASSERT_TRUE(stepUntil([this] { return gc()->state == GameController::IN_GAME; })) << "run " << run;
        step(30);
        take("ad");
        gc()->gameOver();
        ASSERT_TRUE(stepUntil([&] { return overlay.openKind() == OverlayLayer::Kind::Advert; }, 5)) << "run " << run;
        step(2);
        const auto shown = take("ad");
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(shown.front().find("\"action\":\"show\""), std::string::npos) << shown.front();
        EXPECT_TRUE(GameServices::InterstitialAdIsDisplayed);
        EXPECT_TRUE(gc()->adDisplayed);
        EXPECT_FALSE(musicPlaying()) << "run " << run;
        engine::GameObject* menu = scene().findWithTag(tags::MENU);
        ASSERT_NE(menu, nullptr);
        const float menuY = menu->transform().position().y;

        // A click in the first three seconds is the advert's and does nothing.
        tap({0, 0});
        step(60);
        EXPECT_TRUE(overlay.isOpen());
        EXPECT_FALSE(musicPlaying());
        step(150);
        EXPECT_FLOAT_EQ(menu->transform().position().y, menuY) << "the menu waits behind the advert";
        take("music");
        tap({0, 0});
        step(3);
        EXPECT_FALSE(overlay.isOpen()) << "run " << run;
        EXPECT_FALSE(GameServices::InterstitialAdIsDisplayed);
        EXPECT_EQ(gc()->state, GameController::GAME_OVER) << "the closing click is not a tap on the menu";

        // The menu rises once the advert has gone, and its arrival brings the menu music.
        ASSERT_TRUE(stepUntil([menu] { return menu->getComponent<MenuControl>()->isReady; }, 400)) << "run " << run;
        EXPECT_GT(menu->transform().position().y, menuY);
        std::vector<std::string> closed;
        std::vector<std::string> music;
        for (const std::string& line : take("")) {
            if (line.find("\"event\":\"ad\"") != std::string::npos) {
                closed.push_back(line);
            } else if (line.find("\"event\":\"music\"") != std::string::npos) {
                music.push_back(line);
            }
        }
        ASSERT_FALSE(closed.empty());
        EXPECT_NE(closed.back().find("\"action\":\"closed\""), std::string::npos) << closed.back();
        ASSERT_FALSE(music.empty()) << "run " << run;
        EXPECT_NE(music.back().find("\"track\":\"menu_music\",\"volume\":0.5,\"time\":0"), std::string::npos)
            << music.back();
        EXPECT_TRUE(musicPlaying());

        // Play again: the next run loads its advert as play starts.
        gc()->startNewGameHandler();
    }
}

}  // namespace

namespace {

// Adverts as a new game starts, one second after the play button.
class HouseAdvertsOnRestart : public HouseAdverts {
protected:
    const char* policy() const override {
        return "<ads><config><start>0</start><frequency>-1</frequency>"
               "<display delay=\"1\">onRestart</display></config></ads>";
    }
};

}  // namespace

// The advert comes up during the next run; however long it stays up, the run
// does not move on behind it (no point, no death), and once it closes the run
// goes on, music and all, so the bear's end is seen.
TEST_F(HouseAdvertsOnRestart, ARunCannotEndBehindTheAdvert) {
    ASSERT_TRUE(stepUntil([this] { return scene().name() == "Game" && gc() != nullptr; }));
    step(5);
    ASSERT_TRUE(GameServices::IsAdLoaded());
    OverlayLayer& overlay = services->overlay();
    tap({0, 0});
    ASSERT_TRUE(stepUntil([this] { return gc()->state == GameController::IN_GAME; }));
    step(30);
    gc()->gameOver();
    ASSERT_TRUE(stepUntil([this] {
        engine::GameObject* menu = scene().findWithTag(tags::MENU);
        return menu != nullptr && menu->getComponent<MenuControl>()->isReady;
    }, 600));
    EXPECT_FALSE(overlay.isOpen()) << "this policy shows adverts as a game starts";
    gc()->startNewGameHandler();
    ASSERT_TRUE(stepUntil([&] { return overlay.openKind() == OverlayLayer::Kind::Advert; }, 200));
    step(2);
    const GameController::State stateUnder = gc()->state;
    ASSERT_TRUE(stateUnder == GameController::ROLL_IN || stateUnder == GameController::IN_GAME) << GameController::stateName(stateUnder);
    const int scoreUnder = GameController::score();
    engine::GameObject* ball = scene().findWithTag(tags::BALL);
    ASSERT_NE(ball, nullptr);
    const engine::Vec3 ballUnder = ball->transform().position();
    const float speedUnder = gc()->speed;
    EXPECT_FALSE(musicPlaying());
    take("");

    // Fifteen seconds untouched would end any run; behind the advert nothing happens.
    step(900);
    EXPECT_TRUE(overlay.isOpen());
    EXPECT_EQ(gc()->state, stateUnder);
    EXPECT_EQ(GameController::score(), scoreUnder);
    EXPECT_EQ(take("gameOver").size(), 0u);
    EXPECT_FLOAT_EQ(ball->transform().position().x, ballUnder.x);
    EXPECT_FLOAT_EQ(gc()->speed, speedUnder);
    EXPECT_FALSE(musicPlaying());

    take("music");
    tap({0, 0});
    step(3);
    ASSERT_FALSE(overlay.isOpen());
    const auto music = take("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_NE(music[0].find("\"track\":\"mainTrack\""), std::string::npos) << music[0];
    EXPECT_TRUE(musicPlaying());

    // Left alone, the bear now meets an obstacle in plain view.
    ASSERT_TRUE(stepUntil([this] { return gc()->state == GameController::GAME_OVER; }, 3600));
    EXPECT_FALSE(overlay.isOpen());
}
