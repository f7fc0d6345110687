// The title screen as the player meets it in the game scene: the tap that
// sends the pieces off and starts the run, the taps that must not, the
// wide-screen layout and the frame animations of the ball and its bear.

#include "engine/Collider2D.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "game/GameSettings.h"
#include "game/Tags.h"
#include "obstacles/HelpControl.h"
#include "tests/game/TitleTestScene.h"
#include "ui/FadeControl.h"
#include "ui/TitleBallControl.h"
#include "ui/TitleBearControl.h"
#include "ui/TitleSliderControl.h"

#include <gtest/gtest.h>

#include <string>

using titletest::GameScene;

namespace {

// The title screen in the game scene.
class TitleScreen : public GameScene {};

engine::SpriteRenderer* spriteOf(engine::GameObject* go) {
    return go != nullptr ? go->getComponent<engine::SpriteRenderer>() : nullptr;
}

}  // namespace

// --- The start sequence --------------------------------------------------------

struct SequenceCase {
    float frameSeconds;
    // Frames after the tap's frame on which the timer runs out for the 1st, 2nd and 3rd time.
    int firstExpiry;
    int secondExpiry;
    int thirdExpiry;
};

class TitleStartSequence : public GameScene, public ::testing::WithParamInterface<SequenceCase> {};

// Each step comes on the first frame by which another quarter second has passed
// since the tap's frame began: the shop button goes at the first, the word Brumb
// leaves at the second and the run starts at the third.
TEST_P(TitleStartSequence, RunStartsOnTheThirdExpiryOfTheQuarterSecondTimer) {
    const SequenceCase c = GetParam();
    loadGame();
    step(3);
    TitleMenu* menu = title();
    ASSERT_NE(menu, nullptr);
    engine::Ref<engine::GameObject> shop = menu->_btnShop;
    engine::Ref<engine::GameObject> ball = menu->_ball;
    engine::Ref<engine::GameObject> skellow = menu->_skellow;
    engine::Ref<engine::GameObject> brumb = menu->_brumb;
    ASSERT_TRUE(shop && ball && skellow && brumb);

    tap({0, 0});
    int tapFrame = -1;
    int shopGone = -1, skellowOff = -1, brumbOff = -1, runStarted = -1;
    for (int frame = 0; frame < 40 && runStarted < 0; ++frame) {
        engine_->stepFrame(c.frameSeconds);
        if (tapFrame < 0 && title() != nullptr && title()->_clicked) {
            tapFrame = frame;
            // The ball leaves at the tap itself.
            EXPECT_TRUE(ball->getComponent<TitleSliderControl>()->_slideOut);
            EXPECT_FALSE(skellow->getComponent<TitleSliderControl>()->_slideOut);
        }
        if (tapFrame < 0) {
            continue;
        }
        const int since = frame - tapFrame;
        if (shopGone < 0 && !shop) {
            shopGone = since;
        }
        if (skellowOff < 0 && skellow && skellow->getComponent<TitleSliderControl>()->_slideOut) {
            skellowOff = since;
        }
        if (brumbOff < 0 && brumb && brumb->getComponent<TitleSliderControl>()->_slideOut) {
            brumbOff = since;
        }
        if (gc()->state == GameController::ROLL_IN) {
            runStarted = since;
        }
    }
    ASSERT_GE(tapFrame, 0) << "the tap began the start sequence";
    EXPECT_EQ(shopGone, c.firstExpiry);
    EXPECT_EQ(skellowOff, c.firstExpiry);
    EXPECT_EQ(brumbOff, c.secondExpiry);
    EXPECT_EQ(runStarted, c.thirdExpiry);
    EXPECT_EQ(title(), nullptr) << "the title menu goes when the run starts";
}

INSTANTIATE_TEST_SUITE_P(TitleMenu, TitleStartSequence,
                         ::testing::Values(SequenceCase{0.06f, 4, 8, 12}, SequenceCase{0.07f, 3, 7, 10}));

TEST_F(TitleScreen, FurtherTapsDuringTheSequenceChangeNothing) {
    loadGame();
    step(3);
    tap({0, 0}, 2);
    step(4);
    ASSERT_TRUE(title()->_clicked);
    const float timeLeft = title()->_time;
    tap({0.5f, 0.3f}, 2);
    step(1);
    EXPECT_EQ(title()->_triggered, 0);
    EXPECT_FLOAT_EQ(title()->_time, timeLeft - 1.0f / 60.0f) << "a second tap does not restart the timer";
}

TEST_F(TitleScreen, SpaceStartsTheSequenceLikeATap) {
    loadGame();
    step(3);
    engine::Ref<engine::GameObject> ball = title()->_ball;
    pressKey("space");
    step(1);
    ASSERT_NE(title(), nullptr);
    EXPECT_TRUE(title()->_clicked);
    EXPECT_TRUE(ball->getComponent<TitleSliderControl>()->_slideOut);
    step(60);
    EXPECT_EQ(gc()->state, GameController::ROLL_IN);
}

// The shop button takes its own tap: the title stays, the shop opens and the
// start prompt hides while it is open.
TEST_F(TitleScreen, TapOnTheShopButtonOpensTheShopInsteadOfARun) {
    loadGame();
    step(3);
    engine::GameObject* shop = title()->_btnShop.get();
    ASSERT_NE(shop, nullptr);
    tap(spriteOf(shop)->bounds().center(), 3);
    step(6);
    ASSERT_NE(title(), nullptr);
    EXPECT_FALSE(title()->_clicked);
    EXPECT_EQ(gc()->state, GameController::SHOP);

    step(90);  // past several blinks
    EXPECT_FALSE(spriteOf(scene().findWithTag(tags::START))->enabled());
    tap({0, 0}, 2);
    step(5);
    EXPECT_FALSE(title()->_clicked) << "taps outside the shop do not start a run while it is open";
}

// A cog is only hit inside its picture; with no cog nothing is.
TEST_F(TitleScreen, TapOnTheCogDoesNotStartTheRun) {
    loadGame();
    // The scene's own cog, moved out of its corner once it has settled there.
    ASSERT_NE(scene().findWithTag(tags::COG), nullptr);
    engine::GameObject& cog = *scene().findWithTag(tags::COG);
    step(3);
    cog.transform().setPosition({-1.2f, -0.6f, 0});
    auto& sr = *cog.getComponent<engine::SpriteRenderer>();
    const engine::Bounds box = sr.bounds();
    EXPECT_TRUE(title()->cogIntersect({box.max.x, box.max.y, 0})) << "edges count";
    EXPECT_FALSE(title()->cogIntersect({box.max.x + 0.01f, box.max.y, 0}));

    tap(box.center(), 2);
    step(4);
    EXPECT_FALSE(title()->_clicked);
    scene().destroy(cog);
    step(1);
    EXPECT_FALSE(title()->cogIntersect(box.center()));
}

// A run started from elsewhere (the shop) while the title is still up clears it at once.
TEST_F(TitleScreen, RunStartedFromElsewhereClearsTheTitle) {
    loadGame();
    step(3);
    TitleMenu* menu = title();
    engine::Ref<engine::GameObject> pieces[] = {menu->_btnShop, menu->_ball, menu->_skellow, menu->_brumb};
    engine::Ref<engine::GameObject> copyright = menu->_copyright;
    gc()->startNewGame();
    step(1);
    for (const auto& piece : pieces) {
        EXPECT_FALSE(piece);
    }
    EXPECT_EQ(title(), nullptr);
    ASSERT_TRUE(copyright);
    EXPECT_TRUE(copyright->getComponent<FadeControl>()->_fadeOut);
    step(25);
    EXPECT_FALSE(copyright) << "the copyright fades out and goes";
}

TEST_F(TitleScreen, StartPromptBlinksHalfASecondOnHalfOff) {
    loadGame();
    engine::SpriteRenderer* prompt = nullptr;
    struct Sample {
        int frame;  // frames since the scene loaded
        bool shown;
    };
    const Sample samples[] = {{10, false}, {25, false}, {35, true}, {55, true}, {65, false}, {95, true}};
    int done = 0;
    for (const Sample& s : samples) {
        step(s.frame - done);
        done = s.frame;
        prompt = spriteOf(scene().findWithTag(tags::START));
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->enabled(), s.shown) << "frame " << s.frame;
    }
}

// --- Layout ----------------------------------------------------------------------

struct LayoutCase {
    int width;
    int height;
    bool wide;
};

class TitleLayout : public GameScene, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TitleLayout, WideScreensLiftTheCopyrightAndInsetTheShopButton) {
    const LayoutCase c = GetParam();
    makeSizedEngine(c.width, c.height);
    loadGame();
    step(2);
    GameController* controller = gc();
    TitleMenu* menu = title();
    ASSERT_NE(menu, nullptr);
    const float lift = c.wide ? 0.07f : 0.0f;
    const float inset = c.wide ? 0.04f : 0.0f;

    const engine::Vec3 copyright = menu->_copyright->transform().position();
    EXPECT_FLOAT_EQ(copyright.x, 0);
    EXPECT_FLOAT_EQ(copyright.y, 0.05f - controller->edgeTop + lift);
    EXPECT_EQ(menu->_copyright->name, "copyright");

    engine::GameObject* shop = menu->_btnShop.get();
    EXPECT_EQ(shop->name, "shop");
    const float a = 0.6f * spriteOf(shop)->bounds().size().x;
    const engine::Vec3 at = shop->transform().position();
    EXPECT_FLOAT_EQ(at.x, controller->edgeLeft + a + inset);
    EXPECT_FLOAT_EQ(at.y, controller->edgeTop - a - inset);
}

INSTANTIATE_TEST_SUITE_P(TitleMenu, TitleLayout,
                         ::testing::Values(LayoutCase{1280, 720, false}, LayoutCase{2150, 1000, false},
                                           LayoutCase{2200, 1000, true}));

TEST_F(TitleScreen, TitleStartsTheMenuMusicAndTheAdSdk) {
    loadGame();
    step(2);
    EXPECT_TRUE(AdMediationBridge::isInitialised());
    ASSERT_NE(SoundManager::musicSource(), nullptr);
    EXPECT_TRUE(SoundManager::musicSource()->isPlaying());
    EXPECT_FLOAT_EQ(SoundManager::getMusicVolume(), 0.5f);
}

// --- Frame animations --------------------------------------------------------------

struct AnimCase {
    int frames;      // frames of 1/60 s since the scene loaded
    int ballImage;   // of 10
    int bearImage;   // of 7
};

class TitleAnimation : public GameScene, public ::testing::WithParamInterface<std::tuple<AnimCase, int>> {};

// Both loops show image floor(t x 15) mod count, t being the seconds since the scene loaded.
TEST_P(TitleAnimation, ImageFollowsTheSecondsSinceTheSceneLoaded) {
    const auto [c, scheme] = GetParam();
    GameSettings::colourScheme = scheme;
    engine::GameObject* ball = scene().instantiate("titleBallPF", {0, 0.2f, 0});
    ASSERT_NE(ball, nullptr);
    auto* roll = ball->getComponent<TitleBallControl>();
    engine::GameObject* bearObject = ball->transform().find("TitleBear") != nullptr
                                         ? &ball->transform().find("TitleBear")->gameObject()
                                         : nullptr;
    ASSERT_NE(bearObject, nullptr);
    auto* bear = bearObject->getComponent<TitleBearControl>();
    step(c.frames);

    EXPECT_EQ(spriteOf(ball)->sprite, roll->_sprites[static_cast<size_t>(c.ballImage)]);
    const auto& set = scheme == GameSettings::SCHEME_DAY ? bear->_sprites : bear->_night_sprites;
    ASSERT_NE(set[static_cast<size_t>(c.bearImage)], nullptr);
    EXPECT_EQ(spriteOf(bearObject)->sprite, set[static_cast<size_t>(c.bearImage)]);
    EXPECT_EQ(bear->_curSprites, set);
}

INSTANTIATE_TEST_SUITE_P(TitleMenu, TitleAnimation,
                         ::testing::Combine(::testing::Values(AnimCase{5, 1, 1}, AnimCase{30, 7, 0},
                                                              AnimCase{41, 0, 3}, AnimCase{70, 7, 3}),
                                            ::testing::Values(GameSettings::SCHEME_DAY, GameSettings::SCHEME_NIGHT)));

// --- Prompts for the player's hands ----------------------------------------------

// "Tap" where there is a touch screen; the mouse and the space bar where
// there is not: the title's start prompt and the two jump hints. A touch that
// comes in on a launch that knew of no touch screen counts as one from then on.
TEST_F(TitleScreen, PromptsSayTapOnlyWhereThereIsATouchScreen) {
    struct Case {
        bool touchScreen;
        bool touchedInTheIntro;
        const char* prompt;
        const char* hint;
    };
    for (const Case c : {Case{false, false, "Sprites/UI/Title/start_prompt_click", "Sprites/UI/Hints/click_single_00"},
                         Case{true, false, "Sprites/UI/Title/start_prompt", "Sprites/UI/Hints/touch_single_00"},
                         Case{false, true, "Sprites/UI/Title/start_prompt", "Sprites/UI/Hints/touch_single_00"}}) {
        SCOPED_TRACE(c.prompt);
        makeSizedEngine(1280, 720);
        engine::Input::setTouchScreen(c.touchScreen);
        if (c.touchedInTheIntro) {
            engine::platform::InputEvent touch;
            touch.type = engine::platform::InputEvent::Type::PointerDown;
            touch.touch = true;
            engine::Input::apply(touch);
        }
        loadGame();
        step(1);
        engine::SpriteRenderer* prompt = spriteOf(scene().findWithTag(tags::START));
        ASSERT_TRUE(prompt != nullptr && prompt->sprite);
        EXPECT_EQ(prompt->sprite->path, c.prompt);
        engine::GameObject* help = scene().instantiate("helpPF");
        ASSERT_NE(help, nullptr);
        const auto* hint = help->getComponent<HelpControl>();
        ASSERT_TRUE(hint != nullptr && hint->touch_single_00);
        EXPECT_EQ(hint->touch_single_00->path, c.hint);
        const std::string twice = hint->touch_double_00 ? hint->touch_double_00->path : "";
        EXPECT_EQ(twice, std::string(c.hint).replace(std::string(c.hint).find("single"), 6, "double"));
    }
}
