// A live run never plays on by itself, on the real game content: it pauses
// when the window loses the focus while the ball rolls in or during play, when
// play starts after the focus went during the title's exit, and when the last
// gamepad is pulled out mid-run. Escape then resumes it, also in the roll-in.

#include "engine/platform/Headless.h"
#include "game/Tags.h"
#include "tests/game/TitleTestScene.h"

#include <gtest/gtest.h>

namespace {

using Type = engine::platform::InputEvent::Type;

class RunPausesWhenThePlayerLeaves : public titletest::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        loadGame();
        step(10);
    }

    void post(Type type, int gamepads = 0) {
        engine::platform::InputEvent e;
        e.type = type;
        e.gamepads = gamepads;
        window_->post(e);
    }

    // Taps the title and steps until the controller is in `state`.
    bool tapAndStepUntil(GameController::State state, int maxFrames = 600) {
        tap({0.0f, -0.3f}, 2);
        return stepUntil(state, maxFrames);
    }
    bool stepUntil(GameController::State state, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && gc()->state != state; ++i) {
            step();
        }
        return gc()->state == state;
    }

    engine::Vec3 ballAt() {
        engine::GameObject* ball = scene().findWithTag(tags::BALL);
        return ball != nullptr ? ball->transform().position() : engine::Vec3{};
    }
};

}  // namespace

TEST_F(RunPausesWhenThePlayerLeaves, FocusLostWhileTheBallRollsIn) {
    ASSERT_TRUE(tapAndStepUntil(GameController::ROLL_IN));
    step(5);
    post(Type::FocusLost);
    step();
    EXPECT_TRUE(gc()->isPaused);
    EXPECT_NE(scene().findByName("PauseMenu"), nullptr);
    const engine::Vec3 ball = ballAt();
    step(60);
    EXPECT_EQ(gc()->state, GameController::ROLL_IN);
    EXPECT_FLOAT_EQ(ballAt().x, ball.x) << "the ball waits for the player";

    // Back at the window: still paused until the player says so; Escape resumes.
    post(Type::FocusGained);
    step(3);
    EXPECT_TRUE(gc()->isPaused);
    pressKey("escape");
    step();
    EXPECT_FALSE(gc()->isPaused);
    EXPECT_TRUE(stepUntil(GameController::IN_GAME));
    EXPECT_FALSE(gc()->isPaused);
}

TEST_F(RunPausesWhenThePlayerLeaves, FocusLostDuringTheTitleExitPausesTheRunAsItBegins) {
    tap({0.0f, -0.3f}, 2);
    step(5);
    ASSERT_EQ(gc()->state, GameController::START_MENU) << "the title is still flying off";
    post(Type::FocusLost);
    ASSERT_TRUE(stepUntil(GameController::ROLL_IN));
    step();
    EXPECT_TRUE(gc()->isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(RunPausesWhenThePlayerLeaves, FocusBackBeforeTheRunBeginsLetsItRoll) {
    tap({0.0f, -0.3f}, 2);
    step(5);
    post(Type::FocusLost);
    step(3);
    post(Type::FocusGained);
    ASSERT_TRUE(stepUntil(GameController::IN_GAME));
    EXPECT_FALSE(gc()->isPaused);
}

TEST_F(RunPausesWhenThePlayerLeaves, FocusLostInPlayAfterAResumeWithoutItPausesAgainOnlyOnTheNextLoss) {
    ASSERT_TRUE(tapAndStepUntil(GameController::IN_GAME));
    post(Type::FocusLost);
    step();
    ASSERT_TRUE(gc()->isPaused);
    // Resumed while the window still has no focus (a gamepad's Start, say): it plays on.
    pressKey("escape");
    step(10);
    EXPECT_FALSE(gc()->isPaused);
    post(Type::FocusGained);
    step();
    post(Type::FocusLost);
    step();
    EXPECT_TRUE(gc()->isPaused);
}

struct PadCase {
    const char* name;
    GameController::State state;         // where the pad goes
    int padsLeft;      // pads still connected afterwards
    bool pauses;
};

class LastGamepadPulledOut : public RunPausesWhenThePlayerLeaves, public ::testing::WithParamInterface<PadCase> {};

TEST_P(LastGamepadPulledOut, PausesALiveRunOnly) {
    const PadCase& c = GetParam();
    if (c.state != GameController::START_MENU) {
        ASSERT_TRUE(tapAndStepUntil(c.state));
    }
    post(Type::GamepadRemoved, c.padsLeft);
    step();
    EXPECT_EQ(gc()->isPaused, c.pauses);
    EXPECT_EQ(gc()->state, c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Pads, LastGamepadPulledOut,
    ::testing::Values(PadCase{"InPlay", GameController::IN_GAME, 0, true},
                      PadCase{"RollingIn", GameController::ROLL_IN, 0, true},
                      PadCase{"InPlayWithAnotherPadLeft", GameController::IN_GAME, 1, false},
                      PadCase{"OnTheTitle", GameController::START_MENU, 0, false}),
    [](const ::testing::TestParamInfo<PadCase>& p) { return std::string(p.param.name); });
