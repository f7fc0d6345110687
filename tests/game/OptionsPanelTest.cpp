// The options panel in the real game scene: every control does what it says
// when tapped where it is drawn, a key is given to an action by pressing it,
// the panel works over a paused run, and keys and a gamepad reach it alone.

#include "game/GameOptions.h"
#include "game/Tags.h"
#include "tests/game/MenusTestScene.h"
#include "ui/BasicButton.h"
#include "ui/GamepadNavigator.h"
#include "ui/OptionsControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using Kind = engine::ScriptEvent::Kind;
using What = OptionsControl::What;
using Action = GameOptions::Action;
using Device = GameOptions::Device;

namespace {

class OptionsPanel : public menustest::MenusScene {
protected:
    void openOnTheTitle() {
        loadGame();
        step(30);
        OptionsControl::open(scene());
        step(20);
    }
    OptionsControl* panel() {
        for (const auto& o : scene().objects()) {
            if (auto* c = o->getComponent<OptionsControl>(); c != nullptr && !o->isDestroyed()) {
                return c;
            }
        }
        return nullptr;
    }
    engine::Vec2 at(What what, int speed = 0, Action action = Action::Jump, Device device = Device::Keyboard) {
        OptionsControl* p = panel();
        const OptionsControl::Control* c = p != nullptr ? p->find(what, speed, action, device) : nullptr;
        return c != nullptr ? centreOf(c->object.get()) : engine::Vec2{99, 99};
    }
    void tapAt(engine::Vec2 p) {
        pointer({{0, Kind::Press, p}, {1, Kind::Release, p}});
        step(4);
    }
    std::string word(What what, Action action, Device device) {
        const OptionsControl::Control* c = panel()->find(what, 0, action, device);
        return c->text.get()->getComponent<engine::TextMesh>()->text;
    }
};

struct TapCase {
    const char* name;
    What what;
    int speed;
    std::function<bool()> done;
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class OptionsPanelTaps : public OptionsPanel, public ::testing::WithParamInterface<TapCase> {};

TEST_P(OptionsPanelTaps, ATapWhereTheControlIsDrawnDoesItsJob) {
    const TapCase& c = GetParam();
    openOnTheTitle();
    ASSERT_NE(panel(), nullptr);
    tapAt(at(c.what, c.speed));
    EXPECT_TRUE(c.done());
    EXPECT_EQ(gc()->state == GameController::ROLL_IN, false) << "the title under the panel did not start";
}

INSTANTIATE_TEST_SUITE_P(
    EveryControl, OptionsPanelTaps,
    ::testing::Values(
        TapCase{"MusicDown", What::MusicDown, 0, [] { return GameOptions::musicVolume == 90; }},
        TapCase{"EffectsDown", What::EffectsDown, 0, [] { return GameOptions::effectsVolume == 90; }},
        TapCase{"MusicTrackMiddle", What::MusicTrack, 0, [] { return GameOptions::musicVolume == 50; }},
        TapCase{"Speed80", What::Speed, 80,
                [] { return GameOptions::gameSpeed == 80 && engine::Time::clockRate() == 1.0f; }},
        TapCase{"LessMotion", What::Motion, 0, [] { return GameOptions::reducedMotion; }},
        TapCase{"CuesAlways", What::Cues, 0, [] { return GameOptions::cuesAlways; }},
        TapCase{"Back", What::Back, 0, [] { return !OptionsControl::isOpen(); }}),
    [](const ::testing::TestParamInfo<TapCase>& p) { return std::string(p.param.name); });

TEST_F(OptionsPanel, TheCreditsAreOneTapAwayAndBackReturnsToTheTitle) {
    openOnTheTitle();
    tapAt(at(What::Credits));
    step(2);
    EXPECT_FALSE(OptionsControl::isOpen());
    EXPECT_EQ(gc()->state, GameController::CREDITS);
}

TEST_F(OptionsPanel, AKeyIsGivenByPressingItAndAKeyInUseIsRefused) {
    openOnTheTitle();
    tapAt(at(What::Key, 0, Action::Jump, Device::Keyboard));
    EXPECT_EQ(word(What::Key, Action::Jump, Device::Keyboard), "PRESS A KEY");
    pressKey("up");
    step(3);
    EXPECT_EQ(GameOptions::binding(Action::Jump, Device::Keyboard), "up");
    EXPECT_EQ(word(What::Key, Action::Jump, Device::Keyboard), "UP");
    EXPECT_EQ(_prefs.getInt("keyJump"), 41);
    EXPECT_EQ(GamepadNavigator::highlighted(), nullptr) << "the key taken moved no highlight";

    // Pause cannot have jump's key: the box says so and waits on.
    tapAt(at(What::Key, 0, Action::Pause, Device::Keyboard));
    pressKey("up");
    step(3);
    EXPECT_EQ(word(What::Key, Action::Pause, Device::Keyboard), "IN USE");
    EXPECT_EQ(GameOptions::binding(Action::Pause, Device::Keyboard), "escape");
    // Escape calls it off; the panel stays, and the title neither starts nor asks to quit.
    pressKey("escape");
    step(3);
    EXPECT_EQ(word(What::Key, Action::Pause, Device::Keyboard), "ESC");
    EXPECT_TRUE(OptionsControl::isOpen());
    // Space gives no key while nothing waits, and starts nothing under the panel.
    pressKey("space");
    step(3);
    EXPECT_EQ(gc()->state, GameController::START_MENU);
    // Escape now is the way back.
    pressKey("escape");
    step(3);
    EXPECT_FALSE(OptionsControl::isOpen());
    EXPECT_EQ(gc()->state, GameController::START_MENU);
    EXPECT_EQ(ZentavoUtils::exitConfirmRequests, 0) << "no quit question";

    OptionsControl::open(scene());
    step(5);
    tapAt(at(What::Reset));
    EXPECT_EQ(GameOptions::binding(Action::Jump, Device::Keyboard), "space");
}

TEST_F(OptionsPanel, OverAPausedRunTheRunStaysPausedUntilContinued) {
    startRun();
    step(10);
    gc()->pauseToggle();
    step(3);
    engine::GameObject* button = scene().findByName("options");
    ASSERT_NE(button, nullptr) << "the pause panel has its options button";
    tapAt(centreOf(button));
    ASSERT_TRUE(OptionsControl::isOpen());
    EXPECT_EQ(panel()->find(What::Credits), nullptr) << "no credits in the middle of a run";
    tapAt(at(What::Speed, 70));
    EXPECT_EQ(GameOptions::gameSpeed, 70);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "still paused";
    pressKey("escape");
    step(3);
    EXPECT_FALSE(OptionsControl::isOpen());
    EXPECT_TRUE(gc()->isPaused) << "Escape closed the options only";
    pressKey("escape");
    step(3);
    EXPECT_FALSE(gc()->isPaused);
    EXPECT_FLOAT_EQ(engine::Time::clockRate(), 0.7f) << "the run goes on slower at once";
    EXPECT_TRUE(GameOptions::runSlowed());
}

TEST_F(OptionsPanel, AGamepadMovesAmongThePanelsControlsOnly) {
    openOnTheTitle();
    for (const char* way : {"down", "right", "down", "down", "left", "up", "right", "right", "down"}) {
        pressKey(way);
        step(2);
        BasicButton* b = GamepadNavigator::highlighted();
        ASSERT_NE(b, nullptr) << way;
        engine::Transform* parent = b->transform().parent();
        EXPECT_TRUE(parent != nullptr && parent->gameObject().getComponent<OptionsControl>() != nullptr)
            << way << " went to " << b->gameObject().name << ", under the panel";
    }
    // The south button clicks what is highlighted, once.
    const int clicks = sfxCount("btn_click");
    pressKey("pad_a");
    step(3);
    EXPECT_EQ(sfxCount("btn_click"), clicks + 1);
    EXPECT_EQ(gc()->state, GameController::START_MENU) << "the title under the panel did not start";
}

// A moose's bell, heard before it comes into view, is shown as its word when
// the effects are off, or always when asked for; never otherwise.
TEST_F(OptionsPanel, SoundCuesShowWhenTheEffectsAreOffOrWhenAskedFor) {
    struct CueCase {
        int effects;
        bool always;
        bool shown;
    };
    for (const CueCase c : {CueCase{100, false, false}, CueCase{0, false, true}, CueCase{60, true, true}}) {
        titletest::resetLaunch();
        content::registerAll();
        makeSizedEngine(1280, 720);
        startRun();
        GameOptions::setEffectsVolume(c.effects);
        GameOptions::setCuesAlways(c.always);
        scene().instantiate("ObSlider1", {gc()->edgeLeft - 0.3f, -0.6f, 0});
        step(2);
        engine::GameObject* cue = scene().findByName("SoundCue");
        EXPECT_EQ(cue != nullptr, c.shown) << c.effects << (c.always ? " always" : "");
        if (cue != nullptr) {
            const auto texts = cue->getComponentsInChildren<engine::TextMesh>();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->text, "DING DONG");
            EXPECT_GT(cue->transform().position().x, gc()->edgeLeft) << "inside the screen";
            step(70);
            EXPECT_EQ(scene().findByName("SoundCue"), nullptr) << "it goes by itself";
        }
    }
}

}  // namespace
