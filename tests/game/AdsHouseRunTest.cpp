// House adverts on the real game, headless: with a policy that makes every
// game due, each game over brings the advert up (the trace says so), the music
// is off while it is up, it takes no click for three seconds, and when it
// closes the menu music starts from its beginning at half volume.

#include "services/ServicesInstallation.h"

#include "audio/SoundManager.h"
#include "engine/Audio.h"
#include "engine/Trace.h"
#include "tests/game/TitleTestScene.h"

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
        std::fputs("<ads><config><start>0</start><frequency>-1</frequency></config></ads>", f);
        std::fclose(f);
        services = installDesktopServices(*engine_, {}, "house", "file://" + doc);
        tracePath = ::testing::TempDir() + "/house_adverts_trace.jsonl";
        engine::Trace::open(tracePath);
        ASSERT_TRUE(engine_->loadScene(content::FIRST_SCENE));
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

TEST_F(HouseAdverts, EveryGameOverBringsTheAdvertAndItsEndRestartsTheMenuMusic) {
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

        // A click in the first three seconds is the advert's and does nothing.
        tap({0, 0});
        step(60);
        EXPECT_TRUE(overlay.isOpen());
        EXPECT_FALSE(musicPlaying());
        step(150);
        take("music");
        tap({0, 0});
        step(3);
        EXPECT_FALSE(overlay.isOpen()) << "run " << run;
        EXPECT_FALSE(GameServices::InterstitialAdIsDisplayed);
        const auto since = take("");
        std::vector<std::string> closed;
        std::vector<std::string> music;
        for (const std::string& line : since) {
            if (line.find("\"event\":\"ad\"") != std::string::npos) {
                closed.push_back(line);
            } else if (line.find("\"event\":\"music\"") != std::string::npos) {
                music.push_back(line);
            }
        }
        ASSERT_FALSE(closed.empty());
        EXPECT_NE(closed.back().find("\"action\":\"closed\""), std::string::npos) << closed.back();
        ASSERT_EQ(music.size(), 1u) << "run " << run;
        EXPECT_NE(music[0].find("\"track\":\"menu_music\",\"volume\":0.5,\"time\":0"), std::string::npos) << music[0];
        EXPECT_TRUE(musicPlaying());
        EXPECT_EQ(gc()->state, GameController::GAME_OVER) << "the closing click is not a tap on the menu";

        // Play again: the next run loads its advert as play starts.
        gc()->startNewGameHandler();
    }
}

}  // namespace
