// The "look here" bubble: hidden for 3.5 s, a quarter-second fade-in, one
// whistle once it is fully shown, then a hopping loop.

#include "CreatureTestScene.h"

#include "obstacles/AttentionControl.h"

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

}  // namespace
