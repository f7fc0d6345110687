// The player's snowball: rolling in and starting the run, spinning in place,
// rolling back after a swap, rolling away after the game is over.

#include "PlayerTestScene.h"
#include "game/Tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

using playertest::PlayerScene;

// Steps a real ball and bear through the ball's phases: rolling in, spinning at its resting place,
// coming back after a swap and rolling out once the game is over. gc->state selects the phase, so
// tests of the roll in set it before makeBallAndBear() creates the objects. Results are read from
// the transforms, the sound channels and the trace file.
class BallControlTest : public PlayerScene {
protected:
    // Where the controller puts a new ball: off screen right, on the slope line.
    engine::Vec3 offScreenRight() const {
        const float off = gc->edgeRight + 0.4f;
        // Both coordinates shift by the same distance along the slope. With an offset of 4 and a
        // ratio of 0.5, the ball would start 4 to the right and 2 higher.
        return {gc->ballStart.x + off, gc->ballStart.y + off * gc->slopeRatio, gc->ballStart.z};
    }

    // State changes to IN_GAME in the trace so far.
    int gameplayStarts() const {
        // Flushes every open C output stream, so that lines still buffered by the trace writer are
        // visible to the separate reader opened next.
        std::fflush(nullptr);
        std::ifstream in(_tracePath);
        int count = 0;
        std::string line;
        while (std::getline(in, line)) {
            if (line.find("\"event\":\"state\",\"state\":\"IN_GAME\"") != std::string::npos) {
                ++count;
            }
        }
        return count;
    }

    engine::AudioSource* rollingSound() const {
        for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i) {
            engine::AudioSource* s = SoundManager::channelSource(i);
            // Matched by object name, so the tests do not depend on which channel the loop was
            // given; a channel without a source is skipped.
            if (s != nullptr && s->gameObject().name == "rolling_loop") {
                return s;
            }
        }
        return nullptr;
    }
};

TEST_F(BallControlTest, MeasuresItsRadiusFromTheOverlayAndStartsRolling) {
    makeBallAndBear();
    EXPECT_FLOAT_EQ(bc->radius, 0.5f);
    engine::GameObject* overlay = scene().findWithTag(tags::BALL_OVERLAY);
    EXPECT_FLOAT_EQ(overlay->getComponent<engine::SpriteRenderer>()->color.a, 0.5f);
    ASSERT_NE(bc->wave(), nullptr);
    engine::AudioSource* rolling = rollingSound();
    ASSERT_NE(rolling, nullptr);
    EXPECT_TRUE(rolling->isPlaying());
    EXPECT_TRUE(rolling->loop);
    EXPECT_FLOAT_EQ(rolling->volume(), 0.5f);
}

TEST_F(BallControlTest, ABiggerOverlayMeansABiggerBall) {
    engine::Templates::add("bigBallPF", [](engine::Scene& sc) -> engine::GameObject& {
        engine::GameObject& b = sc.createObject("Ball");
        b.tag = tags::BALL;
        b.transform().localScale = {1.2f, 1.2f, 1};
        engine::GameObject& overlay = sc.createObject("Overlay", &b);
        overlay.tag = tags::BALL_OVERLAY;
        overlay.addComponent<engine::SpriteRenderer>().sprite = playertest::boxSprite(1, 1);
        b.addComponent<BallControl>();
        return b;
    });
    engine::GameObject* big = scene().instantiate("bigBallPF");
    // The sprite is 1 wide and the ball's scale of 1.2 applies to its child, so the overlay is 1.2
    // wide and half of that is 0.6.
    EXPECT_NEAR(big->getComponent<BallControl>()->radius, 0.6f, 1e-5f);
}

TEST_F(BallControlTest, RollInStartsTheGameplayOnceAndRestsExactlyAtBallStart) {
    gc->state = GameController::ROLL_IN;
    makeBallAndBear(offScreenRight());
    ASSERT_TRUE(stepUntil([&] { return gc->state == GameController::IN_GAME; }, 600));
    // Compared exactly, without a tolerance: the ball has to be placed on ballStart at the end, as
    // adding up steps would normally stop slightly short or beyond.
    EXPECT_EQ(ball->transform().position(), gc->ballStart);
    EXPECT_EQ(gameplayStarts(), 1);
    // The bear was handed its start position.
    EXPECT_EQ(bear->transform().position(), gc->_playerStart);

    // Keeps going well after arrival. If the arrival were handled again on later frames, the ball
    // could shift or the trace would hold a second IN_GAME line.
    step(120);
    EXPECT_EQ(ball->transform().position(), gc->ballStart);
    EXPECT_EQ(gameplayStarts(), 1);
}

TEST_F(BallControlTest, RollsInDownTheSlope) {
    gc->state = GameController::ROLL_IN;
    const engine::Vec3 start = offScreenRight();
    makeBallAndBear(start);
    step(30);
    const engine::Vec3 p = ball->transform().position();
    ASSERT_LT(p.x, start.x);
    // Every step keeps it on the slope line.
    EXPECT_NEAR((start.y - p.y) / (start.x - p.x), gc->slopeRatio, 1e-4f);
}

TEST_F(BallControlTest, SpinsWithTheSpeed) {
    makeBallAndBear();
    engine::GameObject* rot = scene().findWithTag(tags::BALL_ROT_LAYER);
    const float before = rot->transform().localRotation;
    gc->speed = 2.0f;
    step(6);  // five fixed steps of 0.02 s
    // A speed of 2 gives a rate of 240, so the five fixed steps turn the layer by 5 * 240 * 0.02 =
    // 24.
    EXPECT_FLOAT_EQ(bc->spinRate(), 240.0f);
    EXPECT_NEAR(rot->transform().localRotation - before, 5 * 240.0f * 0.02f, 1e-3f);
}

TEST_F(BallControlTest, WhilePausedNothingMovesSpinsOrJitters) {
    gc->state = GameController::ROLL_IN;
    makeBallAndBear(offScreenRight());
    // Lets the roll get under way first, so that the pause has to stop a ball in motion and not
    // one that has yet to move.
    step(3);
    gc->isPaused = true;
    engine::GameObject* rot = scene().findWithTag(tags::BALL_ROT_LAYER);
    engine::GameObject* overlay = scene().findWithTag(tags::BALL_OVERLAY);
    const engine::Vec3 pos = ball->transform().position();
    const float turn = rot->transform().localRotation;
    const engine::Vec3 jitter = overlay->transform().localPosition;
    step(60);
    EXPECT_EQ(ball->transform().position(), pos);
    EXPECT_EQ(rot->transform().localRotation, turn);
    EXPECT_EQ(overlay->transform().localPosition, jitter);
}

TEST_F(BallControlTest, SurfaceJittersByAHundredthOnOneAxisAtMost) {
    makeBallAndBear();
    engine::GameObject* overlay = scene().findWithTag(tags::BALL_OVERLAY);
    bool moved = false;
    for (int i = 0; i < 120; ++i) {
        step();
        const engine::Vec3 l = overlay->transform().localPosition;
        // At least one coordinate must be exactly zero in each frame, which rules out a diagonal
        // shift.
        EXPECT_TRUE(l.x == 0 || l.y == 0);
        EXPECT_LE(std::max(std::abs(l.x), std::abs(l.y)), 0.01f + 1e-6f);
        // Remembers whether the overlay ever left its centre; without this, a surface that never
        // jitters would pass the two limits above.
        moved = moved || l.x != 0 || l.y != 0;
    }
    EXPECT_TRUE(moved);
}

TEST_F(BallControlTest, SwapRollsBackIntoPlaceLowersTheBearsGroundAndLoudensTheRoll) {
    makeBallAndBear();
    step(2);
    gc->speed = 1.8f;
    bc->ballSwap({-1.2f, -0.52f, 0});
    EXPECT_TRUE(bc->isSwapping);
    // Checked before any frame is stepped, so ballSwap() itself must raise the volume from its
    // initial 0.5 to 0.8.
    EXPECT_NEAR(SoundManager::GetAudioSourceVol("rolling_loop"), 0.8f, 1e-5f);

    step(3);
    // The bear stands lower while the ball comes back from the left.
    EXPECT_LT(bear->transform().position().y, pc->groundY());
    EXPECT_LT(ball->transform().position().x, 0.0f);

    ASSERT_TRUE(stepUntil([&] { return !bc->isSwapping; }, 600));
    EXPECT_EQ(ball->transform().position(), gc->ballStart);
    // The bear's height is compared only after a few more frames, which gives it time to settle
    // back on its normal ground once the swap has ended.
    step(5);
    EXPECT_FLOAT_EQ(bear->transform().position().y, pc->groundY());
}

TEST_F(BallControlTest, AfterGameOverRollsOutAndIsRemovedOncePastTheLeftEdge) {
    makeBallAndBear();
    step(2);
    touchBear("Rock1");  // a caught bear rides the ball out
    ASSERT_TRUE(stepUntil([&] { return gc->state == GameController::GAME_OVER; }, 300));
    engine::GameObject* rot = scene().findWithTag(tags::BALL_ROT_LAYER);

    float lastX = ball->transform().position().x;
    float lastTurn = rot->transform().localRotation;
    bool accelerating = true;
    float lastStepDx = 0;
    // Runs until the ball handle turns false, which happens when the object is destroyed. The
    // limit on blocks turns a ball that never leaves into a failure instead of an endless loop.
    for (int blocks = 0; ball; ++blocks) {
        ASSERT_LT(blocks, 5000) << "the ball never left";
        step(6);  // five fixed steps
        // The ball can be removed during the step just taken, so the handle is tested again before
        // anything is read through it.
        if (!ball) {
            break;
        }
        const float x = ball->transform().position().x;
        const float dx = lastX - x;
        // Each block covers the same number of fixed steps, so the distances can be compared
        // directly. They may stay equal or grow; the small margin absorbs float rounding.
        accelerating = accelerating && dx >= lastStepDx - 1e-6f;
        lastStepDx = dx;
        // It keeps spinning while it rolls out, and it is still there until its right side is off screen.
        EXPECT_GT(rot->transform().localRotation, lastTurn);
        // The right side is the centre plus the radius. A ball that still exists with that point
        // beyond the left edge was removed too late.
        EXPECT_GE(x + bc->radius, gc->edgeLeft);
        ASSERT_TRUE(rollingSound() != nullptr && rollingSound()->isPlaying());
        lastX = x;
        lastTurn = rot->transform().localRotation;
    }
    EXPECT_TRUE(accelerating);
    EXPECT_LT(lastX, 0.0f);
    // The rolling stops as it goes, and the bear riding it goes too.
    EXPECT_FALSE(rollingSound() != nullptr && rollingSound()->isPlaying());
    // Gives the bear's own removal two more frames, as it need not happen in the same frame as the
    // ball's.
    step(2);
    EXPECT_FALSE(bear);
}

}  // namespace
