// The "look here" bubble: hidden for 3.5 s, a quarter-second fade-in, one
// whistle once it is fully shown, then a hopping loop.

#include "CreatureTestScene.h"

#include "game/Tags.h"
#include "obstacles/AttentionControl.h"
#include "tests/game/MenusTestScene.h"

namespace {

using creaturetest::CreatureScene;

class AttentionTest : public CreatureScene {};

TEST_F(AttentionTest, WaitsFadesInWhistlesOnceAndLoops) {
    buildSession();
    engine::GameObject* bubble = scene().instantiate("attentionPF");
    ASSERT_NE(bubble, nullptr);
    auto* attention = bubble->getComponent<AttentionControl>();
    auto* sr = bubble->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(attention, nullptr);
    EXPECT_FLOAT_EQ(sr->color.a, 0);

    step(205);  // 3.42 s: still waiting, still on its first frame
    EXPECT_FLOAT_EQ(sr->color.a, 0);
    EXPECT_EQ(attention->frameIndex(), 0);

    step(25);  // the wait is over and the quarter-second fade is done
    EXPECT_FLOAT_EQ(attention->alpha(), 1);
    step(2);
    EXPECT_EQ(sfxCount("whistle"), 1);
    step(120);
    EXPECT_EQ(sfxCount("whistle"), 1);
    EXPECT_FLOAT_EQ(sr->color.a, 1);

    // 15 frames a second: every frame of the loop comes round within a second.
    bool seen[8] = {};
    for (int i = 0; i < 60; ++i) {
        step();
        seen[attention->frameIndex()] = true;
    }
    for (bool s : seen) {
        EXPECT_TRUE(s);
    }
}

// The game's own warning: made as the first run of a launch rolls in, at the
// left where the slope comes in; it shows itself with its whistle before the
// first obstacle is in view and goes once that obstacle is over the ball. Later
// runs have none.
class FirstRunWarning : public menustest::MenusScene {
protected:
    engine::GameObject* bubble() { return scene().findByName("Attention"); }
    // Something of the run (not the bubble, not a snowflake) has come into view at the left.
    bool obstacleInView() {
        for (const auto& o : scene().objects()) {
            if (o->isDestroyed() || (o->tag != tags::OBSTICAL && o->tag != tags::COIN)) {
                continue;
            }
            if (const auto* sr = o->getComponent<engine::SpriteRenderer>()) {
                if (sr->sprite != nullptr && sr->bounds().max.x > gc()->edgeLeft) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(FirstRunWarning, WhistlesBeforeTheFirstObstacleComesAndGoesWhenItHasPassed) {
    loadGame();
    step(3);
    gc()->startNewGame();
    step();
    ASSERT_NE(bubble(), nullptr);
    const engine::Bounds at = bubble()->getComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_GT(at.min.x, gc()->edgeLeft);
    EXPECT_LT(at.max.y, gc()->edgeTop);
    EXPECT_GT(at.min.y, gc()->edgeBtm);

    int whistleFrame = -1;
    int inViewFrame = -1;
    for (int frame = 0; frame < 600 && inViewFrame < 0; ++frame) {
        step();
        if (whistleFrame < 0 && sfxCount("whistle") > 0) {
            whistleFrame = frame;
        }
        if (obstacleInView()) {
            inViewFrame = frame;
        }
    }
    ASSERT_GE(whistleFrame, 0) << "no whistle before the first obstacle came";
    ASSERT_GE(inViewFrame, 0);
    EXPECT_LE(whistleFrame, inViewFrame);
    EXPECT_EQ(gc()->state, GameController::IN_GAME);
    ASSERT_NE(bubble(), nullptr) << "still there as the first obstacle comes";

    // It goes with the first point (the bear is kept alive for it).
    for (int frame = 0; frame < 600 && GameController::score() == 0; ++frame) {
        if (engine::GameObject* player = scene().findWithTag(tags::PLAYER)) {
            player->transform().setPosition({0, 3, 0});
        }
        step();
    }
    step();
    EXPECT_EQ(bubble(), nullptr);
    EXPECT_EQ(sfxCount("whistle"), 1);

    // The next run of the launch has no warning.
    endRun(3);
    step(2);
    gc()->startNewGame();
    step(300);
    EXPECT_EQ(bubble(), nullptr);
    EXPECT_EQ(sfxCount("whistle"), 1);
}

}  // namespace
