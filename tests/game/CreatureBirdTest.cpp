// Birds: the point for passing the ball, their speeds, the crow call, and the
// fly-away bird that takes fright, turns and leaves to the left.

#include "CreatureTestScene.h"

#include "game/Tags.h"
#include "obstacles/BirdAnimDisplay.h"
#include "obstacles/BirdControl.h"

namespace {

using creaturetest::CreatureScene;

class BirdTest : public CreatureScene {
protected:
    BirdControl& makeBird(engine::Vec3 at, bool flyAway = false) {
        engine::GameObject& bird = boxObject("Bird", 0.22f, 0.2f, at);
        bird.tag = tags::OBSTICAL;
        auto& anim = bird.addComponent<BirdAnimDisplay>();
        anim.flySprites = {sessiontest::boxSprite(0.22f, 0.2f), sessiontest::boxSprite(0.22f, 0.2f)};
        anim.startleSprites = {sessiontest::boxSprite(0.22f, 0.2f), sessiontest::boxSprite(0.22f, 0.2f)};
        auto& control = bird.addComponent<BirdControl>();
        if (flyAway) {
            control.flyAway();
        }
        return control;
    }
};

TEST_F(BirdTest, ScoresOnePointAsItPassesTheBall) {
    GameController& gc = playing();
    engine::Ref<BirdControl> bird = makeBird({-0.1f, 0.3f, 0});
    const int before = GameController::score();
    step(2);
    EXPECT_EQ(GameController::score(), before);  // still short of the ball's x
    step(10);
    EXPECT_EQ(GameController::score(), before + 1);
    step(60);
    EXPECT_EQ(GameController::score(), before + 1);  // once only
    ASSERT_TRUE(bird);
    EXPECT_TRUE(bird->scoreTriggered());
    (void)gc;
}

TEST_F(BirdTest, PassingTheBallAfterTheBearIsDownGivesNothing) {
    GameController& gc = playing();
    makeBird({-0.05f, 0.3f, 0});
    gc.state = GameController::GAME_OVER;
    const int before = GameController::score();
    step(10);
    EXPECT_EQ(GameController::score(), before);
}

struct SpeedCase {
    float gameSpeed;
    float birdSpeed;
};

class NormalBirdSpeed : public BirdTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(NormalBirdSpeed, FliesJustAheadOfTheSlopeButNeverBelowTheFloor) {
    GameController& gc = playing();
    gc.speed = GetParam().gameSpeed;
    engine::Ref<BirdControl> bird = makeBird({-1.5f, 0.5f, 0});
    step();  // first frame: set-up and the first move
    ASSERT_TRUE(bird);
    const float x0 = bird->transform().position().x;
    step();
    EXPECT_FLOAT_EQ(bird->localSpeed(), GetParam().birdSpeed);
    EXPECT_NEAR(bird->transform().position().x - x0, GetParam().birdSpeed / 60.0f, 1e-5f);
    EXPECT_FLOAT_EQ(bird->transform().position().y, 0.5f);  // its height never changes
}

INSTANTIATE_TEST_SUITE_P(Birds, NormalBirdSpeed,
                         ::testing::Values(SpeedCase{0.5f, 1.6f}, SpeedCase{1.5f, 1.6f}, SpeedCase{2.4f, 2.5f},
                                           SpeedCase{4.0f, 4.1f}));

TEST_F(BirdTest, NormalBirdCallsOnceAsItComesIntoView) {
    GameController& gc = playing();
    const float outside = gc.edgeLeft - 0.2f;  // right edge of the picture at edgeLeft - 0.09
    makeBird({outside, 0.5f, 0});
    step();
    EXPECT_EQ(sfxCount("crow"), 0);
    step(20);  // 1.6 units per second: in view after about 4 frames
    EXPECT_EQ(sfxCount("crow"), 1);
    step(60);
    EXPECT_EQ(sfxCount("crow"), 1);
    EXPECT_EQ(sfxCount("bird_sqwark"), 0);
}

TEST_F(BirdTest, NormalBirdLeavesPastTheRightEdge) {
    GameController& gc = playing();
    makeBird({gc.edgeRight + 0.05f, 0.5f, 0});
    step(2);
    EXPECT_EQ(objectsNamed("Bird"), 1);
    step(6);  // left edge of the picture crosses edgeRight + 0.11 after a few frames
    EXPECT_EQ(objectsNamed("Bird"), 0);
}

TEST_F(BirdTest, FlyAwayBirdIsMirroredTakesFrightPastMinusOneAndTurnsBack) {
    GameController& gc = playing();
    gc.speed = 2.0f;
    engine::Ref<BirdControl> bird = makeBird({-1.2f, 0.5f, 0}, true);
    step();
    ASSERT_TRUE(bird);
    EXPECT_LT(bird->transform().localScale.x, 0);
    EXPECT_FALSE(bird->isStartled());
    EXPECT_FLOAT_EQ(bird->localSpeed(), 1.8f);

    // 1.8 units per second from -1.2: past -1 within seven frames.
    for (int i = 0; i < 10 && !bird->isStartled(); ++i) {
        step();
    }
    ASSERT_TRUE(bird->isStartled());
    EXPECT_EQ(bird->gameObject().getComponent<BirdAnimDisplay>()->state(), BirdAnimDisplay::STARTLE);
    EXPECT_EQ(sfxCount("bird_sqwark"), 1);
    EXPECT_EQ(sfxCount("crow"), 0);

    // It brakes by the game speed each second and never flies left faster than 1.
    float lowest = bird->localSpeed();
    for (int i = 0; i < 120 && bird; ++i) {
        step();
        if (bird) {
            lowest = std::min(lowest, bird->localSpeed());
        }
    }
    EXPECT_FLOAT_EQ(lowest, -1.0f);
    EXPECT_EQ(sfxCount("bird_sqwark"), 1);
}

TEST_F(BirdTest, StartledBirdGoesOnceItHasLeftOnTheLeft) {
    GameController& gc = playing();
    gc.speed = 1.5f;
    engine::Ref<BirdControl> bird = makeBird({-0.99f, 0.5f, 0}, true);
    step(2);
    ASSERT_TRUE(bird);
    ASSERT_TRUE(bird->isStartled());
    // From about -1 at no more than 1 unit per second to beyond edgeLeft - 0.11.
    const int framesNeeded = static_cast<int>((gc.edgeLeft + 1.0f - 0.2f) / -1.0f * 60.0f) + 120;
    step(framesNeeded);
    EXPECT_FALSE(bird);
    EXPECT_EQ(objectsNamed("Bird"), 0);
}

TEST_F(BirdTest, StartleFramesPlayOnceThenTheBirdFliesAgain) {
    playing();
    engine::GameObject& bird = boxObject("Bird", 0.22f, 0.2f, {-1.5f, 0.5f, 0});
    auto& anim = bird.addComponent<BirdAnimDisplay>();
    for (int i = 0; i < 4; ++i) {
        anim.flySprites.push_back(sessiontest::boxSprite(0.22f, 0.2f));
        anim.startleSprites.push_back(sessiontest::boxSprite(0.22f, 0.2f));
    }
    step();
    anim.showStartleAnim();
    EXPECT_EQ(bird.getComponent<engine::SpriteRenderer>()->sprite, anim.startleSprites[0]);
    anim.showStartleAnim();  // already startled: no restart
    step(30);                // four startle frames at 10 a second: 0.4 s
    EXPECT_EQ(anim.state(), BirdAnimDisplay::FLY);
}

}  // namespace

// What the built-in player sees ahead is where the bird goes, fright and turn included.
TEST_F(BirdTest, ItsFlightSteppedAheadIsWhereItGoes) {
    for (const bool flyAway : {false, true}) {
        SCOPED_TRACE(flyAway ? "fly-away bird" : "normal bird");
        GameController& gc = playing();
        gc.speed = 2.0f;
        engine::Ref<BirdControl> bird = makeBird({-2.0f, 0.5f, 0}, flyAway);
        step();  // its first frame: the bird has looked round and flown once
        ASSERT_TRUE(bird);
        std::vector<float> xs(150);
        bird->motion().ahead(gc.speed, 1.0f / 60.0f, xs);
        int frames = 0;
        for (std::size_t f = 1; f < xs.size() && bird; ++f) {
            step();
            if (!bird) {
                break;
            }
            ASSERT_NEAR(xs[f], bird->transform().position().x, 1e-5f) << "frame " << f;
            ++frames;
        }
        EXPECT_GT(frames, 60);
        if (bird) {
            scene().destroy(bird->gameObject());
        }
        step();
    }
}
