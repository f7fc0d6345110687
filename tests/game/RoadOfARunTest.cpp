// The road of one run, end to end, on the real content: the intro hands over
// to the game scene, the title takes a tap, the ball rolls in, play starts and
// the bear jumps. Then the same screens drawn into real pixels.

#include "engine/Camera.h"
#include "engine/Sprite.h"
#include "engine/platform/Backends.h"
#include "game/CameraControl.h"
#include "game/Tags.h"
#include "player/PlayerControl.h"
#include "tests/game/TitleTestScene.h"
#include "ui/TitleBearControl.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

class RoadOfARun : public titletest::GameScene {
protected:
    // Steps until the game scene is running; false if it never comes.
    bool stepUntilGame(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (scene().name() == "Game") {
                return true;
            }
            step(1);
        }
        return scene().name() == "Game";
    }

    // Steps until the controller reaches `state`, recording every state it passes through.
    bool stepUntilState(GameController::State state, std::vector<GameController::State>& seen, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            const GameController::State now = gc()->state;
            if (seen.empty() || seen.back() != now) {
                seen.push_back(now);
            }
            if (now == state) {
                return true;
            }
            step(1);
        }
        return false;
    }

    PlayerControl* bear() {
        engine::GameObject* go = scene().findWithTag(tags::PLAYER);
        return go != nullptr ? go->getComponent<PlayerControl>() : nullptr;
    }
};

}  // namespace

TEST_F(RoadOfARun, IntroTitleRollInPlayAndAJump) {
    ASSERT_TRUE(engine_->loadScene(content::FIRST_SCENE));
    EXPECT_EQ(scene().name(), "Intro");
    step(1);
    engine::Ref<InputHandler> poller = InputHandler::instance;
    engine::Ref<AdsManager> ads = AdsManager::instance;
    ASSERT_TRUE(poller);
    ASSERT_TRUE(ads);

    ASSERT_TRUE(stepUntilGame()) << "the intro loads the game scene by itself";
    step(5);
    EXPECT_TRUE(poller) << "the input poller survives the scene load";
    EXPECT_EQ(InputHandler::instance, poller) << "and the game scene's own copy removed itself";
    EXPECT_TRUE(ads);
    ASSERT_NE(gc(), nullptr);
    EXPECT_EQ(gc()->state, GameController::START_MENU);
    EXPECT_NE(title(), nullptr);
    EXPECT_FLOAT_EQ(gc()->slopeRatio, 0.1f) << "measured on the hill";

    tap({0, 0});
    std::vector<GameController::State> states;
    ASSERT_TRUE(stepUntilState(GameController::IN_GAME, states));
    EXPECT_EQ(states, (std::vector<GameController::State>{GameController::START_MENU, GameController::ROLL_IN, GameController::IN_GAME}));
    EXPECT_EQ(title(), nullptr);

    engine::GameObject* ball = scene().findWithTag(tags::BALL);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->transform().position(), gc()->ballStart) << "the ball rests where play starts";
    EXPECT_NE(scene().findWithTag(tags::BALL_OVERLAY), nullptr);
    EXPECT_NE(scene().findWithTag(tags::BALL_ROT_LAYER), nullptr);
    PlayerControl* pc = bear();
    ASSERT_NE(pc, nullptr);
    step(30);  // running
    EXPECT_TRUE(pc->onGround());
    const float ground = pc->transform().position().y;

    tap({0, 0}, 6);
    step(12);
    EXPECT_TRUE(pc->jumped());
    EXPECT_GT(pc->transform().position().y, ground + 0.1f) << "the bear is in the air";
    step(120);
    EXPECT_TRUE(pc->onGround()) << "and lands again";
    EXPECT_FLOAT_EQ(pc->transform().position().y, ground);
    EXPECT_EQ(gc()->_accel, 1) << "the landing counts towards the next speed-up";
}

// The settings object in the intro decides the scheme before anything in the
// game scene reads it: a night launch has night looks from the first frame.
TEST_F(RoadOfARun, NightLaunchShowsNightLooksFromTheFirstFrame) {
    engine::Clock::setLocalTimeOverride(engine::LocalTime{2026, 1, 10, 22, 0, 0});
    ASSERT_TRUE(engine_->loadScene(content::FIRST_SCENE));
    ASSERT_TRUE(stepUntilGame());
    EXPECT_EQ(GameSettings::colourScheme, GameSettings::SCHEME_NIGHT);
    step(1);
    EXPECT_EQ(scene().mainCamera()->backgroundColor, CameraControl::NIGHT_SKY);
    engine::GameObject* slope = scene().findByName("Slope");
    ASSERT_NE(slope, nullptr);
    EXPECT_EQ(slope->getComponent<engine::SpriteRenderer>()->sprite->path, "Sprites/World/slopeTile_night");
    engine::GameObject* titleBear = scene().findByName("TitleBear");
    ASSERT_NE(titleBear, nullptr);
    auto* control = titleBear->getComponent<TitleBearControl>();
    EXPECT_EQ(control->_curSprites, control->_night_sprites);
}

// Real pixels through the offscreen driver: the title and the run are drawn,
// not a flat screen.
TEST_F(RoadOfARun, TitleAndRunAreDrawn) {
    std::string error;
    auto window = engine::platform::createOffscreenWindow(640, 360, &error);
    ASSERT_NE(window, nullptr) << error;
    engine_.reset();
    engine::Application::reset();
    engine::EngineConfig config;
    config.headless = true;
    config.drawEveryFrame = true;
    engine_ = std::make_unique<engine::Engine>(std::move(window), engine::platform::makeSilentAudioDevice(),
                                               engine::platform::createSdlDecoders(), config);
    engine::Assets::setRoot(SB_ASSETS_DIR);
    ASSERT_TRUE(engine_->loadScene(content::FIRST_SCENE));
    ASSERT_TRUE(stepUntilGame());

    auto frameLooksDrawn = [this](const char* when) {
        engine::platform::Image image;
        ASSERT_TRUE(engine_->window().renderer().readPixels(image)) << when;
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 360);
        std::set<std::tuple<int, int, int>> colours;
        for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 7) {
            colours.insert({image.rgba[i] / 8, image.rgba[i + 1] / 8, image.rgba[i + 2] / 8});
        }
        EXPECT_GT(colours.size(), 40u) << when << ": the frame is more than a flat colour";
    };
    step(40);
    frameLooksDrawn("title");
    tap({0, 0});
    std::vector<GameController::State> states;
    ASSERT_TRUE(stepUntilState(GameController::IN_GAME, states));
    step(10);
    frameLooksDrawn("run");
}
