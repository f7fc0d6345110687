// The cog in the corner as the player meets it in the game scene: where it
// sits, what a tap on it does in each state, the press rules, and that it
// keeps out of the shop and of a paused run.

#include "engine/Camera.h"
#include "game/GameController.h"
#include "game/Tags.h"
#include "tests/game/MenusTestScene.h"
#include "ui/CogControl.h"
#include "ui/OptionsControl.h"

#include <gtest/gtest.h>

using Kind = engine::ScriptEvent::Kind;
using menustest::MenusScene;

namespace {

class Cog : public MenusScene {
protected:
    engine::GameObject* cogObject() { return scene().findWithTag(tags::COG); }
    CogControl* cog() {
        engine::GameObject* go = cogObject();
        return go != nullptr ? go->getComponent<CogControl>() : nullptr;
    }
    engine::Vec2 cogCentre() { return centreOf(cogObject()); }
    // A press and release on the cog, held a few frames.
    void tapCog() {
        pointer({{0, Kind::Press, cogCentre()}, {5, Kind::Release, cogCentre()}});
        step(7);
    }
};

}  // namespace

struct CornerCase {
    int width;
    int height;
    float inset;
};

class CogCorner : public Cog, public ::testing::WithParamInterface<CornerCase> {};

// 0.6 of its width in from the top-right corner, and 0.04 more on a screen wider than 2.15.
TEST_P(CogCorner, SitsInTheTopRightCorner) {
    const CornerCase c = GetParam();
    makeSizedEngine(c.width, c.height);
    loadGame();
    step(2);
    ASSERT_NE(cog(), nullptr);
    const float w = spriteOf(cogObject())->bounds().size().x;
    const float a = 0.6f * w;
    const engine::Vec3 p = cogObject()->transform().position();
    EXPECT_FLOAT_EQ(p.x, gc()->edgeRight - a - c.inset);
    EXPECT_FLOAT_EQ(p.y, gc()->edgeTop - a - c.inset);
    EXPECT_EQ(cog()->_pos, p);
}

INSTANTIATE_TEST_SUITE_P(CogControl, CogCorner,
                         ::testing::Values(CornerCase{1280, 720, 0.0f}, CornerCase{2150, 1000, 0.0f},
                                           CornerCase{2200, 1000, 0.04f}));

// What the cog's click does in each state.
struct ClickCase {
    GameController::State state;
    bool ballThere;
    GameController::State stateAfter;
    bool pausedAfter;
    bool optionsAfter = false;  // the options panel is up
};

class CogClick : public Cog, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(CogClick, ActsByState) {
    const ClickCase c = GetParam();
    startRun();
    if (!c.ballThere) {
        scene().destroy(*scene().findWithTag(tags::BALL));
        step(1);
    }
    gc()->_prevState = GameController::GAME_OVER;
    gc()->state = c.state;
    step(1);
    const int clicks = sfxCount("btn_click");
    cog()->clickHandler();
    EXPECT_EQ(sfxCount("btn_click"), clicks + 1);
    EXPECT_EQ(gc()->state, c.stateAfter);
    EXPECT_EQ(gc()->isPaused, c.pausedAfter);
    EXPECT_EQ(OptionsControl::isOpen(), c.optionsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    CogControl, CogClick,
    ::testing::Values(ClickCase{GameController::IN_GAME, true, GameController::IN_GAME, true},
                      ClickCase{GameController::START_MENU, true, GameController::START_MENU, false, true},
                      ClickCase{GameController::CREDITS, true, GameController::GAME_OVER, false},
                      ClickCase{GameController::SCORES, true, GameController::GAME_OVER, false},
                      ClickCase{GameController::GAME_OVER, true, GameController::GAME_OVER, false},
                      ClickCase{GameController::GAME_OVER, false, GameController::GAME_OVER, false, true},
                      ClickCase{GameController::ROLL_IN, true, GameController::ROLL_IN, false}));

// On the title a tap on the cog opens the options and does not start a run; a
// second one closes them. The credits are the options' own button away.
TEST_F(Cog, OnTheTitleATapOpensAndClosesTheOptions) {
    loadGame();
    step(3);
    tapCog();
    EXPECT_TRUE(OptionsControl::isOpen());
    EXPECT_EQ(gc()->state, GameController::START_MENU);
    ASSERT_NE(title(), nullptr);
    EXPECT_FALSE(title()->_clicked);
    tapCog();
    step(1);
    EXPECT_FALSE(OptionsControl::isOpen());
    EXPECT_EQ(gc()->state, GameController::START_MENU);
}

// A tap during a run pauses it; a tap while paused does nothing.
TEST_F(Cog, PausesARunAndIsInertWhilePaused) {
    startRun();
    tapCog();
    EXPECT_TRUE(gc()->isPaused);
    const int clicks = sfxCount("btn_click");
    tapCog();
    EXPECT_TRUE(gc()->isPaused);
    EXPECT_EQ(sfxCount("btn_click"), clicks);
}

// Hidden in the shop, back when it closes.
TEST_F(Cog, HiddenInTheShopAndBackWhenItCloses) {
    loadGame();
    step(3);
    gc()->showShop();
    step(1);
    EXPECT_FALSE(spriteOf(cogObject())->enabled());
    tapCog();
    EXPECT_EQ(gc()->state, GameController::SHOP) << "a hidden cog takes no tap";
    gc()->hideShop();
    step(1);
    EXPECT_TRUE(spriteOf(cogObject())->enabled());
}

// A press that slides off and is released elsewhere gives no click, not even on a later hover;
// a press that starts elsewhere and slides on clicks when released over the cog.
TEST_F(Cog, PressRules) {
    // The game-over screen with the snowball gone: a click opens the options.
    startRun();
    scene().destroy(*scene().findWithTag(tags::BALL));
    gc()->state = GameController::GAME_OVER;
    step(1);
    const engine::Vec2 on = cogCentre();
    const engine::Vec2 off{on.x, on.y - 0.5f};
    pointer({{0, Kind::Press, on}, {3, Kind::Move, off}, {6, Kind::Release, off}, {10, Kind::Move, on}});
    step(14);
    EXPECT_EQ(gc()->state, GameController::GAME_OVER);
    EXPECT_TRUE(cog()->isOver) << "hovering over it now";
    EXPECT_EQ(sfxCount("btn_click"), 0);

    pointer({{0, Kind::Move, off}, {2, Kind::Press, off}, {4, Kind::Move, on}, {8, Kind::Release, on}});
    step(10);
    EXPECT_TRUE(OptionsControl::isOpen());
}
