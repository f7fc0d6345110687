// The pause panel: its three buttons where the player expects them, each
// working while time stands still, and all of them gone with the panel on the
// frame after the game resumes.

#include "engine/Time.h"
#include "game/GameController.h"
#include "tests/game/MenusTestScene.h"
#include "ui/BasicButton.h"
#include "ui/PauseControl.h"

#include <gtest/gtest.h>

using Kind = engine::ScriptEvent::Kind;
using menustest::MenusScene;

namespace {

class PausePanel : public MenusScene {
protected:
    void pause() {
        startRun();
        gc()->pauseToggle();
        step(2);
    }
    PauseControl* panel() {
        engine::GameObject* go = scene().findByName("PauseMenu");
        return go != nullptr ? go->getComponent<PauseControl>() : nullptr;
    }
};

}  // namespace

TEST_F(PausePanel, PutsUpRetryContinueAndHomeOnItsMiddleLine) {
    pause();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->transform().position(), (engine::Vec3{0, -0.4f, 0}));
    struct Expected {
        engine::Ref<engine::GameObject> button;
        const char* name;
        float x;
        BasicButton::Kind kind;
    };
    const Expected expected[] = {{panel()->_retryBtn, "retry", 0, BasicButton::Kind::Retry},
                                 {panel()->_nextBtn, "cont", 0.5f, BasicButton::Kind::Continue},
                                 {panel()->_homeBtn, "home", -0.5f, BasicButton::Kind::Home}};
    for (const Expected& e : expected) {
        ASSERT_TRUE(e.button) << e.name;
        EXPECT_EQ(e.button->name, e.name);
        EXPECT_EQ(e.button->transform().position(), (engine::Vec3{e.x, -0.4f, 0})) << e.name;
        EXPECT_EQ(e.button->transform().parent(), nullptr) << "not children of the panel";
        EXPECT_EQ(e.button->getComponent<BasicButton>()->kind(), e.kind) << e.name;
    }
}

// The panel and its buttons go on the frame after the game resumes, however it resumes.
TEST_F(PausePanel, ButtonsVanishWithThePauseOnTheNextFrame) {
    pause();
    engine::Ref<engine::GameObject> pieces[] = {&panel()->gameObject(), panel()->_retryBtn, panel()->_nextBtn,
                                                panel()->_homeBtn};
    step(30);
    for (const auto& piece : pieces) {
        EXPECT_TRUE(piece) << "the panel lasts as long as the pause";
    }
    gc()->pauseToggle();
    step(1);
    for (const auto& piece : pieces) {
        EXPECT_FALSE(piece);
    }
}

struct ButtonCase {
    const char* name;
    GameController::State stateAfter;
};

class PauseButton : public PausePanel, public ::testing::WithParamInterface<ButtonCase> {};

// A tap on each button works with time stopped and takes the whole panel away.
TEST_P(PauseButton, WorksWhileTimeStandsStillAndClearsThePanel) {
    const ButtonCase c = GetParam();
    pause();
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    engine::Ref<engine::GameObject> pieces[] = {&panel()->gameObject(), panel()->_retryBtn, panel()->_nextBtn,
                                                panel()->_homeBtn};
    engine::GameObject* button = scene().findByName(c.name);
    ASSERT_NE(button, nullptr);
    const engine::Vec2 at = centreOf(button);
    pointer({{0, Kind::Press, at}, {4, Kind::Release, at}});
    step(7);
    EXPECT_FALSE(gc()->isPaused);
    EXPECT_EQ(gc()->state, c.stateAfter);
    for (const auto& piece : pieces) {
        EXPECT_FALSE(piece);
    }
}

INSTANTIATE_TEST_SUITE_P(PauseControl, PauseButton,
                         ::testing::Values(ButtonCase{"retry", GameController::ROLL_IN},
                                           ButtonCase{"cont", GameController::IN_GAME},
                                           ButtonCase{"home", GameController::GAME_OVER}));
