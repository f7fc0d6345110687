// Every press the player makes reaches the bear, on the real game content:
// the fixed step (0.02 s) and the frame (1/60 s) fall so that one frame in six
// runs no fixed step, and a press must not be lost on such a frame, whatever
// it is (a key held for a few frames, Enter, a gamepad's south button, a tap
// pressed and released within one frame). Holding still jumps only once.
// Also the tap key on the intro and the title.

#include "engine/InputScript.h"
#include "engine/platform/Headless.h"
#include "game/Tags.h"
#include "player/PlayerControl.h"
#include "tests/game/TitleTestScene.h"
#include "ui/ZentavoIntroControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = engine::ScriptEvent::Kind;

// One way of pressing, as input script lines from frame `at` on.
struct PressWay {
    const char* name;
    void (*add)(engine::InputScript& script, long at);
};

// Where the pointer taps in play: open slope, not on the cog.
constexpr engine::Vec2 IN_PLAY{0.5f, 0.3f};

const PressWay PRESS_WAYS[] = {
    {"space held for six frames",
     [](engine::InputScript& s, long at) {
         s.add({at, Kind::KeyDown, {}, "space"});
         s.add({at + 6, Kind::KeyUp, {}, "space"});
     }},
    {"Enter held for six frames",
     [](engine::InputScript& s, long at) {
         s.add({at, Kind::KeyDown, {}, "return"});
         s.add({at + 6, Kind::KeyUp, {}, "return"});
     }},
    {"space pressed and released in one frame",
     [](engine::InputScript& s, long at) {
         s.add({at, Kind::KeyDown, {}, "space"});
         s.add({at, Kind::KeyUp, {}, "space"});
     }},
    {"a tap held for one frame",
     [](engine::InputScript& s, long at) {
         s.add({at, Kind::Press, IN_PLAY, {}});
         s.add({at + 1, Kind::Release, IN_PLAY, {}});
     }},
    {"a tap pressed and released in one frame",
     [](engine::InputScript& s, long at) {
         s.add({at, Kind::Press, IN_PLAY, {}});
         s.add({at, Kind::Release, IN_PLAY, {}});
     }},
};

// Frames between the presses of one run: the bear has landed again by then, and
// a multiple of six keeps every press at the same place in the step pattern.
// All of them come before the first obstacle reaches the ball.
constexpr long BETWEEN_PRESSES = 42;

class RunScene : public titletest::GameScene {
protected:
    PlayerControl* bear() {
        engine::GameObject* go = scene().findWithTag(tags::PLAYER);
        return go != nullptr ? go->getComponent<PlayerControl>() : nullptr;
    }

    // The game scene with a run just begun by a tap on the title. False if play never starts.
    bool play() {
        loadGame();
        step(10);
        tap({0.0f, -0.3f}, 2);
        for (int i = 0; i < 600 && gc()->state != GameController::IN_GAME; ++i) {
            step();
        }
        return gc()->state == GameController::IN_GAME && bear() != nullptr;
    }
};

class EveryPressCounts : public RunScene, public ::testing::WithParamInterface<int> {};
class HoldingAPress : public RunScene {};

}  // namespace

// Each way of pressing, started on each of six frames in a row (so on every
// place in the pattern of frames with and without a fixed step), jumps.
TEST_P(EveryPressCounts, EachPressJumpsWhereverItFallsAmongTheFixedSteps) {
    ASSERT_TRUE(play());
    engine::InputScript script;
    const long first = engine::Time::frameCount() + 20 + GetParam();
    for (std::size_t k = 0; k < std::size(PRESS_WAYS); ++k) {
        PRESS_WAYS[k].add(script, first + static_cast<long>(k) * BETWEEN_PRESSES);
    }
    engine_->setInputScript(std::move(script));

    for (std::size_t k = 0; k < std::size(PRESS_WAYS); ++k) {
        const long at = first + static_cast<long>(k) * BETWEEN_PRESSES;
        while (engine::Time::frameCount() < at) {
            step();
        }
        ASSERT_NE(bear(), nullptr);
        ASSERT_TRUE(bear()->onGround() && !bear()->jumped()) << PRESS_WAYS[k].name << ": the bear is still in the air";
        bool jumped = false;
        for (int i = 0; i < 8 && !jumped; ++i) {
            step();
            jumped = bear() != nullptr && bear()->jumped();
        }
        EXPECT_TRUE(jumped) << PRESS_WAYS[k].name << ", pressed at frame " << at;
        // A tap that came and went within one frame leaves nothing held.
        step(2);
        EXPECT_FALSE(InputHandler::touchDown) << PRESS_WAYS[k].name;
    }
}

INSTANTIATE_TEST_SUITE_P(SixFramesInARow, EveryPressCounts, ::testing::Range(0, 6));

// A key or a finger held down through a whole jump and its landing jumps once.
TEST_F(HoldingAPress, JumpsOnceHoweverLongItIsHeld) {
    for (const Kind down : {Kind::KeyDown, Kind::Press}) {
        SCOPED_TRACE(down == Kind::KeyDown ? "space" : "pointer");
        titletest::resetLaunch();
        content::registerAll();
        makeSizedEngine(1280, 720);
        ASSERT_TRUE(play());
        engine::InputScript hold;
        const long at = engine::Time::frameCount() + 5;
        if (down == Kind::KeyDown) {
            hold.add({at, Kind::KeyDown, {}, "space"});
            hold.add({at + 100, Kind::KeyUp, {}, "space"});
        } else {
            hold.add({at, Kind::Press, IN_PLAY, {}});
            hold.add({at + 100, Kind::Release, IN_PLAY, {}});
        }
        engine_->setInputScript(std::move(hold));
        int takeOffs = 0;
        bool wasJumped = false;
        for (int i = 0; i < 95; ++i) {
            step();
            ASSERT_NE(bear(), nullptr);
            const bool j = bear()->jumped();
            takeOffs += (j && !wasJumped) ? 1 : 0;
            wasJumped = j;
        }
        EXPECT_EQ(takeOffs, 1);
        EXPECT_TRUE(bear()->onGround());
    }
}

class TapKey : public titletest::GameScene, public ::testing::WithParamInterface<const char*> {};

// Space, Enter (and so a gamepad's south button, which is space) skip the
// maker's cartoon as a tap does, and start the run from the title.
TEST_P(TapKey, SkipsTheIntroAndStartsFromTheTitle) {
    const std::string key = GetParam();
    ASSERT_TRUE(engine_->loadScene("Intro"));
    step(30);
    ASSERT_EQ(scene().name(), "Intro");
    pressKey(key);
    step(2);
    EXPECT_EQ(scene().name(), "Game");

    step(20);
    ASSERT_NE(title(), nullptr);
    ASSERT_FALSE(title()->_clicked);
    pressKey(key);
    step(2);
    ASSERT_NE(title(), nullptr);
    EXPECT_TRUE(title()->_clicked);
}

INSTANTIATE_TEST_SUITE_P(Keys, TapKey, ::testing::Values("space", "return", "keypadenter"));
