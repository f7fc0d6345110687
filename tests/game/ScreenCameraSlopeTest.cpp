#include "tests/game/GameControllerTestScene.h"

#include "game/ScreenFill.h"
#include "game/ScreenWrapBG.h"
#include "game/SlopeControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using sessiontest::SessionScene;
using sessiontest::boxSprite;

namespace {

// The largest jolt the camera makes over `frames` frames, on each axis.
struct Jolts {
    float maxX = 0;
    float maxY = 0;
    bool oneAxisAtATime = true;
    bool zKept = true;
};

class CameraScene : public SessionScene {
protected:
    // Steps before it samples, so the position at the time of the call is not counted. Magnitudes
    // are kept, so -0.02 and 0.02 count alike, and each flag stays false once a single frame
    // breaks it. With zero frames the defaults come back: no jolt and both flags true.
    Jolts watch(int frames) {
        Jolts j;
        for (int i = 0; i < frames; ++i) {
            step();
            const engine::Vec3 p = _cc->transform().localPosition;
            j.maxX = std::max(j.maxX, std::fabs(p.x));
            j.maxY = std::max(j.maxY, std::fabs(p.y));
            j.oneAxisAtATime = j.oneAxisAtATime && (p.x == 0 || p.y == 0);
            j.zKept = j.zKept && p.z == -10.0f;
        }
        return j;
    }
};

// The view reaches 1 up and down, and at 16:9 that gives 16/9, about 1.78, to each side of the
// centre.
TEST_F(SessionScene, ScreenEdgesAndSlopeAreMeasuredFromTheCameraAndTheHill) {
    GameController& gc = buildSession();
    EXPECT_FLOAT_EQ(gc.edgeTop, 1.0f);
    EXPECT_FLOAT_EQ(gc.edgeBtm, -1.0f);
    EXPECT_FLOAT_EQ(gc.edgeRight, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(gc.edgeLeft, -16.0f / 9.0f);
    EXPECT_FLOAT_EQ(gc.slopeRatio, 0.125f);  // half of the hill's height over its width
}

struct RumbleCase {
    int speedUps;  // from the start speed of 1.5
    float step;    // 0: the camera rests
};

class CameraRumble : public CameraScene, public ::testing::WithParamInterface<RumbleCase> {};

TEST_P(CameraRumble, RumbleGrowsWithTheRunsSpeedLevels) {
    buildSession();
    startPlaying();
    for (int i = 0; i < GetParam().speedUps; ++i) {
        // By the speeds noted in the table below, each call adds 0.3, and nine calls end at 4.0
        // rather than at the 4.2 that plain adding would give.
        _gc->applyAccel();
    }
    // The largest offset has to equal the step exactly, so the watch must be long enough for the
    // extreme to turn up at least once.
    const Jolts j = watch(300);
    EXPECT_FLOAT_EQ(std::max(j.maxX, j.maxY), GetParam().step) << "speed " << _gc->speed;
    EXPECT_TRUE(j.oneAxisAtATime);
    EXPECT_TRUE(j.zKept);
}

INSTANTIATE_TEST_SUITE_P(SpeedLevels, CameraRumble,
                         ::testing::Values(RumbleCase{0, 0.0f},      // 1.5: still
                                           RumbleCase{1, 0.005f},    // 1.8: small
                                           RumbleCase{2, 0.01f},     // 2.1: medium
                                           RumbleCase{3, 0.02f},     // 2.4: big
                                           RumbleCase{9, 0.02f}));   // 4.0: big

TEST_F(CameraScene, TheCameraRestsOutsidePlayEvenAtSpeed) {
    buildSession();
    startPlaying();
    _gc->speed = 4.0f;
    _gc->gameOver();
    // Written again after gameOver, so that whatever gameOver did to the speed, only the state can
    // keep the camera still.
    _gc->speed = 4.0f;
    const Jolts j = watch(60);
    EXPECT_EQ(j.maxX, 0.0f);
    EXPECT_EQ(j.maxY, 0.0f);
}

TEST_F(CameraScene, AShakeBeatsTheRumbleAndLastsItsTime) {
    buildSession();
    startPlaying();
    _gc->shakeScreen();
    EXPECT_TRUE(_cc->_shake);
    const Jolts j = watch(6);
    // Only an upper bound, because six frames need not reach the largest offset.
    EXPECT_LE(std::max(j.maxX, j.maxY), 0.01f);
    // With the six watched frames this makes 16, about 0.27 s at 60 frames a second.
    step(10);  // 0.2 s have gone by
    EXPECT_FALSE(_cc->_shake);

    _cc->bigImpactShake();
    const Jolts big = watch(20);
    EXPECT_FLOAT_EQ(std::max(big.maxX, big.maxY), 0.04f);  // -2 * 0.02 happens in 20 draws
    step(10);
    EXPECT_FALSE(_cc->_bigShake);
}

TEST_F(CameraScene, AShakePendingAtPauseLosesItsTime) {
    buildSession();
    startPlaying();
    _gc->shakeScreen();
    _gc->pauseToggle();
    step();
    EXPECT_EQ(_cc->transform().localPosition, CameraControl::REST_POSITION);
    // Pausing zeroes the timer but leaves the flag set, so the first frame after resuming finds no
    // time left and ends the shake.
    EXPECT_EQ(_cc->_time, 0.0f);
    EXPECT_TRUE(_cc->_shake);
    _gc->pauseToggle();
    step();
    EXPECT_FALSE(_cc->_shake);  // shown for one frame only
}

TEST_F(SessionScene, ANightLaunchClearsTheSkyToPurple) {
    // Must be set before the session is built, as the colour is read straight afterwards without a
    // step.
    GameSettings::colourScheme = GameSettings::SCHEME_NIGHT;
    buildSession(false);
    engine::Camera* camera = scene().mainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->backgroundColor, CameraControl::NIGHT_SKY);
}

class ScrollingScene : public SessionScene {
protected:
    // The template is registered before the tile that names it, and the closing step lets the
    // components start, so that the copy exists when a test body begins.
    void SetUp() override {
        SessionScene::SetUp();
        engine::Templates::add("slopeCopy", [](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject("SlopeCopy");
            o.addComponent<engine::SpriteRenderer>().sprite = boxSprite(4, 1);
            return o;
        });
        buildSession();
        engine::GameObject& tile = scene().createObject("Slope");
        tile.addComponent<engine::SpriteRenderer>().sprite = boxSprite(4, 1);
        _slope = &tile.addComponent<SlopeControl>();
        _slope->duplicate = "slopeCopy";
        engine::GameObject& bg = scene().createObject("Mountains");
        bg.addComponent<engine::SpriteRenderer>().sprite = boxSprite(8, 1);
        _bg = &bg.addComponent<ScreenWrapBG>();
        step();
    }
    SlopeControl* _slope = nullptr;
    ScreenWrapBG* _bg = nullptr;
};

// The copy lies one tile width, 4, to the left and 4 * 0.125 = 0.5 lower, which continues the line
// of the slope.
TEST_F(ScrollingScene, TheSlopeHangsItsCopyBehindAndBelow) {
    engine::GameObject* copy = scene().findByName("SlopeCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &_slope->transform());
    EXPECT_FLOAT_EQ(copy->transform().position().x, -4.0f);
    EXPECT_FLOAT_EQ(copy->transform().position().y, -0.5f);
}

TEST_F(ScrollingScene, WhatScrollsInWhichState) {
    struct Case {
        GameController::State state;
        bool slopeMoves;
        bool backgroundMoves;
    };
    for (const Case c : {Case{GameController::START_MENU, false, false}, Case{GameController::ROLL_IN, false, false},
                         Case{GameController::SHOP, false, true}, Case{GameController::IN_GAME, true, true},
                         Case{GameController::GAME_OVER, true, true}}) {
        _gc->state = c.state;
        _gc->speed = 1.5f;
        const engine::Vec3 slopeBefore = _slope->transform().position();
        const float bgBefore = _bg->transform().position().x;
        step(6);
        const engine::Vec3 slopeAfter = _slope->transform().position();
        EXPECT_EQ(slopeAfter.x != slopeBefore.x, c.slopeMoves) << "state " << GameController::stateName(c.state);
        EXPECT_EQ(_bg->transform().position().x != bgBefore, c.backgroundMoves) << "state " << GameController::stateName(c.state);
        if (c.slopeMoves) {
            // Along the slope: up by the slope's rise for every unit to the right.
            EXPECT_NEAR((slopeAfter.y - slopeBefore.y) / (slopeAfter.x - slopeBefore.x), _gc->slopeRatio, 1e-4);
        }
    }
}

TEST_F(ScrollingScene, TheSlopeStepsBackOneTileOncePastTheRightEdge) {
    _gc->state = GameController::IN_GAME;
    _gc->speed = 4.0f;
    float maxX = -100;
    // Four seconds at speed 4 cover about 16 units, or four tile widths, so the step back is met
    // more than once.
    for (int i = 0; i < 240; ++i) {
        step();
        maxX = std::max(maxX, _slope->transform().position().x);
    }
    // The tile's left half never passes the right edge by more than a frame's travel.
    EXPECT_LE(maxX - 2.0f, _gc->edgeRight + 4.0f / 60.0f + 1e-4f);
    EXPECT_LT(_slope->transform().position().x, _gc->edgeRight + 2.0f);
}

TEST_F(SessionScene, ScreenFillsStretchToTheView) {
    buildSession();
    engine::GameObject& sky = scene().createObject("Sky");
    sky.addComponent<engine::SpriteRenderer>().sprite = boxSprite(1, 1);
    sky.addComponent<ScreenFill>();
    engine::GameObject& strip = scene().createObject("Strip");
    strip.addComponent<engine::SpriteRenderer>().sprite = boxSprite(2, 0.5f);
    strip.addComponent<ScreenFillScaleX>();
    step();
    // The view is 32/9 wide and 2 high. The sky is 1 by 1, so its scale equals those sizes, while
    // the strip is 2 wide and needs only 16/9. The strip's y scale stays at 1 because only its
    // width is fitted.
    EXPECT_FLOAT_EQ(sky.transform().localScale.x, 32.0f / 9.0f);
    EXPECT_FLOAT_EQ(sky.transform().localScale.y, 2.0f);
    EXPECT_FLOAT_EQ(strip.transform().localScale.x, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(strip.transform().localScale.y, 1.0f);
}

}  // namespace
