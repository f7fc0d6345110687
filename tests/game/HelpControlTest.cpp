// The tutorial hints: the first hint of a launch is the single tap, the second
// the double tap, none after that until the next launch; each plays twice and
// goes, and goes at once when the run ends.

#include "CreatureTestScene.h"

#include "obstacles/HelpControl.h"

namespace {

using creaturetest::CreatureScene;

class HelpTest : public CreatureScene {
protected:
    HelpControl* hint(GameController& gc) {
        engine::GameObject* help = gc._help.get();
        return help != nullptr ? help->getComponent<HelpControl>() : nullptr;
    }

    // Frames until the hint has gone (at most `limit`).
    int framesUntilGone(GameController& gc, int limit) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (!gc.isHelping && gc._help.get() == nullptr) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(HelpTest, FirstRunOfALaunchShowsSingleThenDoubleThenNothing) {
    GameController& gc = playing();
    gc.addHelp();  // the first rock
    ASSERT_NE(hint(gc), nullptr);
    EXPECT_FALSE(hint(gc)->isDoubleHint());
    EXPECT_TRUE(GameController::singleHelpDone());
    ASSERT_GT(framesUntilGone(gc, 400), 0);

    gc.addHelp();  // the first tree
    ASSERT_NE(hint(gc), nullptr);
    EXPECT_TRUE(hint(gc)->isDoubleHint());
    EXPECT_TRUE(GameController::doubleHelpDone());
    ASSERT_GT(framesUntilGone(gc, 400), 0);

    gc.addHelp();  // later rocks and trees, this run or the next
    EXPECT_FALSE(gc.isHelping);
    EXPECT_EQ(objectsNamed("Help"), 0);
    gc.gameOver();
    startPlaying();
    gc.addHelp();
    EXPECT_EQ(objectsNamed("Help"), 0);

    // A new launch shows them again.
    GameController::resetStatics();
    gc.addHelp();
    ASSERT_NE(hint(gc), nullptr);
    EXPECT_FALSE(hint(gc)->isDoubleHint());
}

TEST_F(HelpTest, ATreeAskingFirstStillGetsTheSingleTap) {
    GameController& gc = playing();
    ASSERT_FALSE(GameController::singleHelpDone());
    ASSERT_FALSE(GameController::doubleHelpDone());
    gc.addHelp();  // a tree: it asks while the double hint is not done
    ASSERT_NE(hint(gc), nullptr);
    EXPECT_FALSE(hint(gc)->isDoubleHint());
    EXPECT_FALSE(GameController::doubleHelpDone());
}

TEST_F(HelpTest, PlaysTwiceHoldingAboutASecondBetweenThenGoes) {
    GameController& gc = playing();
    gc.addHelp();
    HelpControl* help = hint(gc);
    ASSERT_NE(help, nullptr);
    // Nine frames at 15 a second (0.6 s), a hold of just over 1 s, nine again, one frame held.
    step(36);
    EXPECT_EQ(help->loopsDone(), 0);
    EXPECT_EQ(help->frameIndex(), HelpControl::SINGLE_FRAMES - 1);
    step(50);  // held on the last frame
    EXPECT_EQ(help->loopsDone(), 0);
    EXPECT_EQ(help->frameIndex(), HelpControl::SINGLE_FRAMES - 1);
    step(20);  // playing again
    ASSERT_TRUE(gc.isHelping);
    EXPECT_EQ(help->loopsDone(), 1);
    EXPECT_LT(help->frameIndex(), HelpControl::SINGLE_FRAMES - 1);
    const int gone = framesUntilGone(gc, 200);
    EXPECT_GT(gone, 10);
    EXPECT_LT(gone, 40);
}

TEST_F(HelpTest, GoesTheFrameTheRunEndsAndIsNotShownAgain) {
    GameController& gc = playing();
    gc.addHelp();
    step(5);
    ASSERT_TRUE(gc.isHelping);
    gc.state = GameController::GAME_OVER;
    step();
    EXPECT_FALSE(gc.isHelping);
    EXPECT_EQ(objectsNamed("Help"), 0);
    gc.state = GameController::IN_GAME;
    gc.addHelp();  // the next asker gets the double tap: the single one counts as shown
    ASSERT_NE(hint(gc), nullptr);
    EXPECT_TRUE(hint(gc)->isDoubleHint());
}

TEST_F(HelpTest, StandsStillWhilePaused) {
    GameController& gc = playing();
    gc.addHelp();
    step(4);
    HelpControl* help = hint(gc);
    ASSERT_NE(help, nullptr);
    const float t = help->animTime;
    engine::Time::setTimeScale(0);
    step(200);
    EXPECT_TRUE(gc.isHelping);
    EXPECT_FLOAT_EQ(help->animTime, t);
    engine::Time::setTimeScale(1);
}

}  // namespace
