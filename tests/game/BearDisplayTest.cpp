// How each bear is drawn: the variant a bear type picks, the frames each
// display state shows, frame rates, one-shots and footsteps.

#include "PlayerTestScene.h"

#include "engine/Random.h"
#include "player/FeetAnimController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using playertest::PlayerScene;
using playertest::shownSet;

// Displays are made by hand and filled with fake frames, whose paths read set/variant/frame, such
// as run/Bear/0. A test can then tell what is drawn from the sprite's path.
class BearDisplayTest : public PlayerScene {
protected:
    // A bear picture on its own, as the shop's preview or the player object carries it.
    BearDisplay& makeDisplay() {
        // The variant is already chosen when this method returns, so a test that wants a certain
        // bear sets GameController::bearType before calling it.
        engine::GameObject& obj = scene().createObject("Bear");
        obj.addComponent<engine::SpriteRenderer>();
        BearDisplay& display = obj.addComponent<BearDisplay>();
        playertest::fillFakeFrames(display);
        return display;
    }

    // A missing renderer or sprite gives an empty string, so the test fails on a mismatch and does
    // not crash.
    static std::string shownSprite(const BearDisplay& display) {
        const auto* sr = display.gameObject().getComponent<engine::SpriteRenderer>();
        return sr != nullptr && sr->sprite ? sr->sprite->path : "";
    }
};

struct VariantCase {
    int bearType;
    int variant;
};

class BearVariantTest : public BearDisplayTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(BearVariantTest, TypeMapsToItsVariant) {
    GameController::chooseBear(GetParam().bearType);
    BearDisplay& display = makeDisplay();
    EXPECT_EQ(display.variantIndex(), GetParam().variant);
    step();
    // The first animation is the run of that variant.
    EXPECT_EQ(shownSprite(display), "run/" + BearDisplay::variantNames()[static_cast<size_t>(GetParam().variant)] +
                                        "/0");
}

INSTANTIATE_TEST_SUITE_P(Types, BearVariantTest,
                         ::testing::Values(VariantCase{GameController::BEAR_NORM, 0},
                                           VariantCase{GameController::BEAR_KUALA, 1},
                                           VariantCase{GameController::BEAR_TEDDY, 5},
                                           VariantCase{GameController::BEAR_PANDA, 6},
                                           VariantCase{GameController::BEAR_GRIZZLY, 7},
                                           VariantCase{GameController::BEAR_BARE, 8},
                                           VariantCase{42, 0}));  // unknown types draw the normal bear

TEST_F(BearDisplayTest, GummyPicksItsColourOncePerBearObject) {
    GameController::chooseBear(GameController::BEAR_GUMMY);
    std::set<int> seen;
    for (int i = 0; i < 30; ++i) {
        BearDisplay& display = makeDisplay();
        const int chosen = display.variantIndex();
        ASSERT_GE(chosen, 2);
        ASSERT_LE(chosen, 4);
        seen.insert(chosen);
        // A run that reuses the bear object keeps the colour.
        for (int anim = PlayerControl::RUN; anim <= PlayerControl::BIRD; ++anim) {
            display.setAnim(anim, 1.5f);
            ASSERT_EQ(display.variantIndex(), chosen);
        }
    }
    EXPECT_EQ(seen.size(), 3u) << "all three colours turn up among thirty bears";
}

// The flag is static and is used up by the run that reads it: the first setAnim shows run2 and
// clears it, so the second shows the plain run.
TEST_F(BearDisplayTest, ScaredRunShowsOnceAndClearsTheFlag) {
    BearDisplay& display = makeDisplay();
    PlayerControl::isScared = true;
    display.setAnim(PlayerControl::RUN, 1.5f);
    EXPECT_EQ(shownSet(display), "run2");
    EXPECT_FALSE(PlayerControl::isScared);
    display.setAnim(PlayerControl::RUN, 1.5f);
    EXPECT_EQ(shownSet(display), "run");
}

struct StateCase {
    int state;
    const char* set;  // "jump" stands for either rising alternative
    bool oneshot;
};

class BearStateTest : public BearDisplayTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(BearStateTest, ShowsTheSetForTheState) {
    BearDisplay& display = makeDisplay();
    // No frame is stepped here, so the set has to change within setAnim itself.
    display.setAnim(GetParam().state, 1);
    const std::string shown = shownSet(display);
    // Rising picks one of two sets at random, so either passes here; RisingPicksBothAlternatives
    // checks that both turn up.
    if (std::string(GetParam().set) == "jump") {
        EXPECT_TRUE(shown == "jump" || shown == "jump2") << shown;
    } else {
        EXPECT_EQ(shown, GetParam().set);
    }
    EXPECT_EQ(display.isOneshot(), GetParam().oneshot);
}

// TREE is not a one-shot, unlike ROCK and BIRD: its frames go round, as LoopingAnimationWrapsRound
// checks.
INSTANTIATE_TEST_SUITE_P(States, BearStateTest,
                         ::testing::Values(StateCase{PlayerControl::RUN, "run", false},
                                           StateCase{PlayerControl::JUMP, "jump", false},
                                           StateCase{PlayerControl::FALL, "jumpDown", false},
                                           StateCase{PlayerControl::DOUBLE, "double", false},
                                           StateCase{PlayerControl::TREE, "smackTree", false},
                                           StateCase{PlayerControl::ROCK, "smackRock", true},
                                           StateCase{PlayerControl::BIRD, "smackBird", true}));

TEST_F(BearDisplayTest, RisingPicksBothAlternatives) {
    BearDisplay& display = makeDisplay();
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        display.setAnim(PlayerControl::JUMP, 1);
        seen.insert(shownSet(display));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"jump", "jump2"}));
}

// DEAD brings no frames of its own, so setAnim leaves the falling set in place and does not clear
// it.
TEST_F(BearDisplayTest, UnknownStateKeepsTheFrames) {
    BearDisplay& display = makeDisplay();
    display.setAnim(PlayerControl::FALL, 1);
    display.setAnim(PlayerControl::DEAD, 1);
    EXPECT_EQ(shownSet(display), "jumpDown");
}

TEST_F(BearDisplayTest, OneShotStaysOnItsLastFrameUntilTheNextAnimation) {
    BearDisplay& display = makeDisplay();
    // Gets the first frame, which shows the run, out of the way before the animation under test is
    // chosen.
    step();
    display.setAnim(PlayerControl::ROCK, 1);
    step(33);  // 0.55 s at ten frames a second: frame 5 of 8
    EXPECT_FALSE(display.animOver);
    EXPECT_EQ(display.currentFrame(), 5);
    // 93 steps are 1.55 s, past the 0.8 s that eight frames take, so the index stops at 7 and
    // animOver is set.
    step(60);
    EXPECT_TRUE(display.animOver);
    EXPECT_EQ(display.currentFrame(), 7);
    EXPECT_EQ(shownSprite(display), "smackRock/Bear/7");
    step(120);
    EXPECT_EQ(shownSprite(display), "smackRock/Bear/7");

    // Choosing a new animation must clear animOver, or the end of the crash would pass for the end
    // of the run.
    display.setAnim(PlayerControl::RUN, 1.5f);
    EXPECT_FALSE(display.animOver);
    step(120);
    EXPECT_FALSE(display.animOver) << "looping animations never report being over";
}

TEST_F(BearDisplayTest, LoopingAnimationWrapsRound) {
    BearDisplay& display = makeDisplay();
    step();
    display.setAnim(PlayerControl::TREE, 1);  // four frames at ten a second
    std::set<int> frames;
    // A picture lasts six steps, so 60 steps cover ten pictures, two and a half rounds of the
    // four. Index 3 must be followed by 0, and a 4 would break the set below.
    for (int i = 0; i < 60; ++i) {
        step();
        frames.insert(display.currentFrame());
    }
    EXPECT_EQ(frames, (std::set<int>{0, 1, 2, 3}));
}

struct FpsCase {
    int state;
    float speed;
    float fps;
};

class BearFpsTest : public BearDisplayTest, public ::testing::WithParamInterface<FpsCase> {};

TEST_P(BearFpsTest, FrameRateFollowsTheSpeedGiven) {
    BearDisplay& display = makeDisplay();
    display.setAnim(GetParam().state, GetParam().speed);
    EXPECT_FLOAT_EQ(display.getFps(), GetParam().fps);
}

// The rate is ten times the speed with the fraction dropped: 2.75 gives 27.5, hence 27.
INSTANTIATE_TEST_SUITE_P(Rates, BearFpsTest,
                         ::testing::Values(FpsCase{PlayerControl::RUN, 1.5f, 15},
                                           FpsCase{PlayerControl::RUN, 4.0f, 40},
                                           FpsCase{PlayerControl::RUN, 2.75f, 27},  // rounded down
                                           FpsCase{PlayerControl::DOUBLE, 1.5f, 15},
                                           FpsCase{PlayerControl::JUMP, 1, 10},
                                           FpsCase{PlayerControl::ROCK, 1, 10}));

TEST_F(BearDisplayTest, RunAtSpeedOnePointFivePlaysFifteenFramesASecond) {
    BearDisplay& display = makeDisplay();
    step();
    display.setAnim(PlayerControl::RUN, 1.5f);
    // 25 steps at 15 pictures a second make 6.25 pictures, which is index 0 of the second round.
    // Four more steps make 7.25, index 1.
    step(25);  // 0.417 s: all six frames shown, round again to the first
    EXPECT_EQ(display.currentFrame(), 0);
    step(4);
    EXPECT_EQ(display.currentFrame(), 1);
}

TEST_F(BearDisplayTest, FootstepsOnlyForTheRunAnimations) {
    BearDisplay& display = makeDisplay();
    step();
    // The silent states come first because the sound count runs from the start of the test. A
    // second of each must add no footstep.
    for (int anim : {PlayerControl::JUMP, PlayerControl::FALL, PlayerControl::DOUBLE, PlayerControl::TREE,
                     PlayerControl::ROCK, PlayerControl::BIRD}) {
        display.setAnim(anim, 1);
        step(60);
    }
    EXPECT_EQ(sfxCount("footstep_1") + sfxCount("footstep_2"), 0);

    // Scared or not, running alternates the two steps once per cycle.
    PlayerControl::isScared = true;
    display.setAnim(PlayerControl::RUN, 1.5f);
    // 20 steps are five of the six pictures, enough for one sound of each foot. This is the scared
    // run, since setAnim found the flag set.
    step(20);  // most of one cycle of six frames at 15 a second: both steps
    display.setAnim(PlayerControl::RUN, 1.5f);
    // 40 steps are ten pictures, one full round and most of another, so each foot sounds twice
    // more. With the scared run's pair that makes three each.
    step(40);  // 0.67 s: the first cycle and most of a second
    EXPECT_EQ(sfxCount("footstep_1"), 3);
    EXPECT_EQ(sfxCount("footstep_2"), 3);
}

TEST_F(BearDisplayTest, LoadsEveryFrameArrayFromTheArt) {
    BearDisplay& display = makeDisplay();
    // Replaces the fake frames, so the counts and paths below are those of the real art. Its
    // pictures are numbered from 00, which makes the last of the eight smackRock frames
    // smackRock_07.
    BearDisplay::loadAllFrames(display);
    for (int set = 0; set < BearDisplay::SET_COUNT; ++set) {
        for (int variant = 0; variant < BearDisplay::VARIANT_COUNT; ++variant) {
            const BearDisplay::Frames& frames = *display.frames(set, variant);
            EXPECT_EQ(static_cast<int>(frames.size()), playertest::FRAME_COUNTS[set])
                << BearDisplay::setNames()[static_cast<size_t>(set)]
                << BearDisplay::variantNames()[static_cast<size_t>(variant)];
        }
    }
    EXPECT_EQ(display.runPandaBear.front()->path, "Sprites/Bears/PandaBear/run_00");
    EXPECT_EQ(display.smackRockBareBear.back()->path, "Sprites/Bears/BareBear/smackRock_07");
}

TEST_F(BearDisplayTest, FeetScrollWithTheSlopeAndLeaveOnTheRight) {
    engine::Templates::add("feetAnimPF", [](engine::Scene& sc) -> engine::GameObject& {
        engine::GameObject& obj = sc.createObject("Feet");
        obj.addComponent<engine::SpriteRenderer>();
        FeetAnimController::loadFrames(obj.addComponent<FeetAnimController>());
        return obj;
    });
    // The start at x = 2.5 is the origin of the slope check: y must have risen by a tenth of the
    // distance gone to the right. The Ref turns false when the feet are destroyed, which has to
    // happen within 120 frames.
    engine::Ref<engine::GameObject> ref = scene().instantiate("feetAnimPF", {2.5f, 0, 0});
    step(6);
    const auto* sr = ref->getComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(sr->sprite);
    // rfind from position 0 matching at 0 is a prefix test, so it does not matter which picture of
    // the series is showing.
    EXPECT_EQ(sr->sprite->path.rfind("Sprites/Feet/sf_0", 0), 0u);
    const engine::Vec3 p = ref->transform().position();
    EXPECT_GT(p.x, 2.5f);
    EXPECT_NEAR(p.y / (p.x - 2.5f), 0.1f, 1e-4f);
    EXPECT_TRUE(stepUntil([&] { return !ref; }, 120));
}

}  // namespace
