// The bear on its ball: jumping from taps, landing, the contacts that end a run
// and the three ways a run ends.

#include "PlayerTestScene.h"

#include "engine/platform/Platform.h"
#include "game/CameraControl.h"
#include "game/Tags.h"
#include "ui/CogControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using playertest::PlayerScene;

class PlayerControlTest : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        engine::GameObject* cam = scene().findWithTag(tags::MAIN_CAMERA);
        cc = &cam->addComponent<CameraControl>();
        makeBallAndBear();
        step(2);
    }

    void press() { InputHandler::touchDown = true; }
    void release() { InputHandler::touchDown = false; }
    bool inAir() const { return !pc->onGround(); }

    void postKey(engine::platform::InputEvent::Type type) {
        engine::platform::InputEvent e;
        e.type = type;
        e.name = "space";
        window_->post(e);
    }

    CameraControl* cc = nullptr;
};

TEST_F(PlayerControlTest, TapJumpsAndASecondTapInTheAirDoubleJumpsOnlyOnce) {
    press();
    ASSERT_TRUE(stepUntil([&] { return inAir(); }, 10));
    EXPECT_EQ(sfxCount("jump"), 1);
    EXPECT_EQ(pc->displayState(), PlayerControl::JUMP);

    release();
    step();
    press();
    ASSERT_TRUE(stepUntil([&] { return pc->doubleJumped(); }, 5));
    EXPECT_EQ(sfxCount("double_jump"), 1);
    step();
    EXPECT_EQ(pc->displayState(), PlayerControl::DOUBLE);

    // More taps in the same airtime do nothing.
    for (int i = 0; i < 3; ++i) {
        release();
        step(2);
        press();
        step(2);
    }
    ASSERT_TRUE(inAir());
    EXPECT_EQ(sfxCount("double_jump"), 1);
    EXPECT_EQ(sfxCount("jump"), 1);

    release();
    ASSERT_TRUE(stepUntil([&] { return pc->onGround(); }, 300));
    EXPECT_NEAR(bear->transform().position().y, 0.28f, 1e-6f);
    EXPECT_EQ(pc->displayState(), PlayerControl::RUN);
    // One landing, one count towards the next speed-up.
    EXPECT_EQ(gc->_accel, 1);
    EXPECT_EQ(sfxCount("snow_land"), 1);
    EXPECT_FALSE(pc->jumped());
    EXPECT_FALSE(pc->doubleJumped());
}

TEST_F(PlayerControlTest, RisingThenFallingShowsJumpThenFall) {
    press();
    ASSERT_TRUE(stepUntil([&] { return inAir(); }, 10));
    step();
    EXPECT_EQ(pc->displayState(), PlayerControl::JUMP);
    ASSERT_TRUE(stepUntil([&] { return pc->verticalSpeed() < 0; }, 120));
    step();
    EXPECT_EQ(pc->displayState(), PlayerControl::FALL);
}

TEST_F(PlayerControlTest, HoldingAfterAJumpDoesNotJumpAgainOnLanding) {
    press();
    ASSERT_TRUE(stepUntil([&] { return inAir(); }, 10));
    ASSERT_TRUE(stepUntil([&] { return pc->onGround(); }, 300));
    step(60);
    EXPECT_TRUE(pc->onGround());
    EXPECT_EQ(sfxCount("jump"), 1);
    EXPECT_EQ(sfxCount("double_jump"), 0);

    // A release and a new press are needed.
    release();
    step();
    press();
    EXPECT_TRUE(stepUntil([&] { return inAir(); }, 10));
    EXPECT_EQ(sfxCount("jump"), 2);
}

TEST_F(PlayerControlTest, SpaceKeyPressCountsForOneReadingOnly) {
    postKey(engine::platform::InputEvent::Type::KeyDown);
    ASSERT_TRUE(stepUntil([&] { return inAir(); }, 5));
    EXPECT_EQ(sfxCount("jump"), 1);
    // Holding the key is not a second press.
    step(3);
    EXPECT_FALSE(pc->doubleJumped());
    postKey(engine::platform::InputEvent::Type::KeyUp);
    step();
    postKey(engine::platform::InputEvent::Type::KeyDown);
    EXPECT_TRUE(stepUntil([&] { return pc->doubleJumped(); }, 5));
    EXPECT_EQ(sfxCount("double_jump"), 1);
}

TEST_F(PlayerControlTest, WhilePausedNoInputIsRead) {
    gc->isPaused = true;
    press();
    step(20);
    EXPECT_TRUE(pc->onGround());
    EXPECT_EQ(sfxCount("jump"), 0);
}

TEST_F(PlayerControlTest, TapsOverTheCogAreIgnored) {
    engine::GameObject& cogObject = scene().createObject("Cog");
    cogObject.tag = tags::COG;
    CogControl& cog = cogObject.addComponent<CogControl>();
    cog.isOver = true;
    scene().destroy(*bear.get());
    step();
    bear = scene().instantiate("playerPF", {0, 0.28f, 0});
    pc = bear->getComponent<PlayerControl>();
    step();
    press();
    step(20);
    EXPECT_TRUE(pc->onGround());
    // Off the cog, the held press is a tap.
    cog.isOver = false;
    EXPECT_TRUE(stepUntil([&] { return inAir(); }, 10));
}

TEST_F(PlayerControlTest, FollowsTheRollingInBallAndStaysStill) {
    gc->state = GameController::ROLL_IN;
    ball->transform().setPosition({2.5f, -0.15f, 0});
    press();
    step(10);
    const engine::Vec3 b = ball->transform().position();
    const engine::Vec3 p = bear->transform().position();
    EXPECT_LT(b.x, 2.5f);  // the ball rolls in and the bear rides along
    EXPECT_FLOAT_EQ(p.x, b.x);
    EXPECT_FLOAT_EQ(p.y, b.y + 0.68f);
    EXPECT_EQ(sfxCount("jump"), 0);
}

TEST_F(PlayerControlTest, ALeftoverOfTheLastRunCannotKnockOffABearRollingIn) {
    // A bird of the last run still flying in meets the bear as the new ball rolls in.
    gc->state = GameController::ROLL_IN;
    ball->transform().setPosition({2.5f, -0.15f, 0});  // still rolling in
    step();
    const engine::Ref<engine::GameObject> bird(touchBear("Bird1"));
    step(3);
    ASSERT_EQ(gc->state, GameController::ROLL_IN);
    EXPECT_FALSE(pc->isDead);
    if (engine::GameObject* b = bird.get()) {
        scene().destroy(*b);
    }
    // Play starts with a live bear, and the next contact ends the run as usual.
    gc->state = GameController::IN_GAME;
    pc->gameStarted({0, 0.28f, 0});
    touchBear("Tree1");
    step(3);
    EXPECT_TRUE(pc->isDead);
}

TEST_F(PlayerControlTest, RemovesItselfOnceTheBallIsGone) {
    scene().destroy(*ball.get());
    step(2);
    EXPECT_FALSE(bear);
}

// What each kind of obstacle does to the bear, by the first four letters of its name.
struct ContactCase {
    const char* name;
    int loops;     // snowman turns still to ride
    bool exiting;  // already thrown off the ball
    int state;     // the bear's display state afterwards
    bool dead;
};

class PlayerContactTest : public PlayerControlTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(PlayerContactTest, KindDecidesTheFall) {
    const ContactCase& c = GetParam();
    engine::GameObject& ob = touchBear(c.name);
    ob.getComponent<ObsticalBasic>()->setLoops(c.loops);
    ob.getComponent<ObsticalBasic>()->exiting = c.exiting;
    ASSERT_TRUE(stepUntil([&] { return cc->_shake; }, 5)) << "every obstacle contact shakes the screen";
    step();
    EXPECT_EQ(pc->displayState(), c.state);
    EXPECT_EQ(pc->isDead, c.dead);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PlayerContactTest,
    ::testing::Values(ContactCase{"Tree1", 0, false, PlayerControl::TREE, true},
                      ContactCase{"Rock2", 0, false, PlayerControl::ROCK, true},
                      ContactCase{"Bird1", 0, false, PlayerControl::BIRD, true},
                      ContactCase{"Penguin", 0, false, PlayerControl::ROCK, true},
                      ContactCase{"Moose", 0, false, PlayerControl::TREE, true},
                      ContactCase{"Beaver", 0, false, PlayerControl::ROCK, true},
                      ContactCase{"Beaver", 0, true, PlayerControl::RUN, false},
                      ContactCase{"Snowman", 1, false, PlayerControl::TREE, true},
                      ContactCase{"Snowman", 0, false, PlayerControl::ROCK, true},
                      ContactCase{"Crate", 0, false, PlayerControl::TREE, true}),
    [](const ::testing::TestParamInfo<ContactCase>& p) {
        return std::string(p.param.name) + (p.param.exiting ? "Exiting" : "") +
               (p.param.loops > 0 ? "WithLoops" : "");
    });

TEST_F(PlayerControlTest, TrophiesForTheTrips) {
    touchBear("Snowman");
    step(3);
    EXPECT_EQ(achievementCalls("tripped " + std::to_string(Achievements::id_TripHat)), 1);
    EXPECT_EQ(sfxCount("swing_small"), 1);
}

TEST_F(PlayerControlTest, CoinIsCollectedWhileAliveAndIgnoredOnceDead) {
    const int before = GameController::coins();
    engine::Ref<engine::GameObject> coin = &touchBear("Coin", tags::COIN);
    step(3);
    EXPECT_EQ(GameController::coins(), before + 1);
    EXPECT_FALSE(coin);

    touchBear("Tree1");
    step(3);
    ASSERT_TRUE(pc->isDead);
    engine::Ref<engine::GameObject> late = &touchBear("Coin", tags::COIN);
    step(3);
    EXPECT_EQ(GameController::coins(), before + 1);
    EXPECT_TRUE(late);
}

// The three ways a run ends: each reports the game over exactly once.
struct DeathCase {
    const char* name;
    int state;
    bool removed;  // the bear leaves the scene (knocked off) or keeps riding the ball (caught)
};

class PlayerDeathTest : public PlayerControlTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(PlayerDeathTest, ReportsTheGameOverOnce) {
    const DeathCase& c = GetParam();
    touchBear(c.name);
    ASSERT_TRUE(stepUntil([&] { return pc->isDead; }, 5));
    EXPECT_EQ(pc->displayState(), c.state);

    float lastX = bear->transform().position().x;
    ASSERT_TRUE(stepUntil(
        [&] {
            if (bear) {
                lastX = bear->transform().position().x;
            }
            return gameOvers() > 0;
        },
        600));
    EXPECT_EQ(gc->state, GameController::GAME_OVER);
    if (c.removed) {
        EXPECT_FALSE(bear);
        // Knocked forward it leaves by the left edge, knocked backward by the right.
        if (c.state == PlayerControl::TREE) {
            EXPECT_LT(lastX, -1.5f);
        } else {
            EXPECT_GT(lastX, 1.5f);
        }
    } else {
        ASSERT_TRUE(bear);
        EXPECT_TRUE(pc->isDormant);
        EXPECT_TRUE(bd->animOver);
        EXPECT_EQ(sfxCount("thud"), 1);
        EXPECT_EQ(sfxCount("bear_die_groan"), 1);
    }

    // Even if the controller would listen again, nothing more is reported.
    gc->state = GameController::IN_GAME;
    step(240);
    EXPECT_EQ(gameOvers(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sequences, PlayerDeathTest,
                         ::testing::Values(DeathCase{"Tree1", PlayerControl::TREE, true},
                                           DeathCase{"Bird1", PlayerControl::BIRD, true},
                                           DeathCase{"Rock1", PlayerControl::ROCK, false}),
                         [](const ::testing::TestParamInfo<DeathCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(PlayerControlTest, CaughtBearWaitsForTheSmackThenRidesTheBall) {
    touchBear("Rock1");
    ASSERT_TRUE(stepUntil([&] { return pc->isDead; }, 5));
    // 0.5 x 1.35 = 0.675, rounded half to even.
    EXPECT_FLOAT_EQ(pc->ballRadius(), 0.68f);
    step(30);  // the smack (eight frames at ten a second) is still playing
    EXPECT_EQ(gameOvers(), 0);
    EXPECT_FALSE(bd->animOver);

    ASSERT_TRUE(stepUntil([&] { return pc->isDormant; }, 120));
    step(20);
    const engine::Vec3 b = ball->transform().position();
    const engine::Vec3 p = bear->transform().position();
    const float dist = std::hypot(p.x - b.x, p.y - b.y);
    EXPECT_NEAR(dist, 0.68f, 1e-4f);
    // Turned counter-clockwise with the ball, the way it spins.
    EXPECT_LT(p.x, b.x);
    EXPECT_GT(bear->transform().rotation(), 0.0f);
}

TEST_F(PlayerControlTest, StandingOnTheBallWhenASnowballArrivesThrowsTheBear) {
    pc->ballHitBall();
    EXPECT_TRUE(pc->isDead);
    EXPECT_EQ(pc->displayState(), PlayerControl::TREE);
    EXPECT_EQ(achievementCalls("supermanHandler"), 1);
    EXPECT_EQ(gc->numBallsJumped, 0);
    EXPECT_TRUE(cc->_bigShake);
}

TEST_F(PlayerControlTest, JumpingIncomingSnowballsCountsAndTheFifthIsReported) {
    press();
    ASSERT_TRUE(stepUntil([&] { return inAir(); }, 10));
    for (int i = 0; i < 5; ++i) {
        pc->ballHitBall();
    }
    EXPECT_FALSE(pc->isDead);
    EXPECT_EQ(gc->numBallsJumped, 5);
    EXPECT_EQ(achievementCalls("ballJumpHandler false"), 4);
    EXPECT_EQ(achievementCalls("ballJumpHandler true"), 1);
    EXPECT_TRUE(PlayerControl::isScared);
}

TEST_F(PlayerControlTest, LandingScaredRoarsAndShowsTheScaredRunUntilItWearsOff) {
    press();
    ASSERT_TRUE(stepUntil([&] { return inAir(); }, 10));
    release();
    pc->ballHitBall();
    ASSERT_TRUE(stepUntil([&] { return pc->onGround(); }, 300));
    step();
    EXPECT_EQ(sfxCount("bear_whoa"), 1);  // the normal bear's roar
    EXPECT_EQ(playertest::shownSet(*bd.get()), "run2");
    // Two seconds after the jump the normal run is back.
    step(150);
    EXPECT_EQ(playertest::shownSet(*bd.get()), "run");
    EXPECT_FALSE(PlayerControl::isScared);
}

TEST_F(PlayerControlTest, InitResetsAReusedBear) {
    touchBear("Tree1");
    step(3);
    ASSERT_TRUE(pc->isDead);
    gc->numBallsJumped = 3;
    bear->transform().setPosition(gc->_playerStart);
    pc->init();
    EXPECT_FALSE(pc->isDead);
    EXPECT_EQ(pc->displayState(), PlayerControl::RUN);
    EXPECT_EQ(gc->numBallsJumped, 0);
    // The scared run is shown for the roll-in, and the flag is spent.
    EXPECT_EQ(playertest::shownSet(*bd.get()), "run2");
    EXPECT_FALSE(PlayerControl::isScared);
}

TEST_F(PlayerControlTest, GameStartedPlacesTheBearAndRunsNormally) {
    gc->state = GameController::ROLL_IN;
    step(5);
    pc->gameStarted({0, 0.28f, 0});
    EXPECT_EQ(bear->transform().position(), (engine::Vec3{0, 0.28f, 0}));
    EXPECT_EQ(pc->displayState(), PlayerControl::RUN);
    EXPECT_EQ(playertest::shownSet(*bd.get()), "run");
}

}  // namespace
