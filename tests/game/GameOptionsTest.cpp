// The player's options: each one kept in the preference store and read back at
// the next launch, each seen where it acts (what is played, how long a jump
// takes, which key jumps, what a slower run may earn), and play itself
// untouched by the ones that only change what is seen or heard.

#include "PlayerTestScene.h"

#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/platform/Platform.h"
#include "game/CameraControl.h"
#include "game/GameOptions.h"
#include "game/Tags.h"
#include "progress/SaveData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using playertest::PlayerScene;
using Action = GameOptions::Action;
using Device = GameOptions::Device;

class Options : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        GameOptions::resetStatics();
        engine::Templates::add("menuPF", [](engine::Scene& sc) -> engine::GameObject& {
            return sc.createObject("GameOverMenu");
        });
    }
    void TearDown() override {
        PlayerScene::TearDown();
        GameOptions::resetStatics();
        engine::Time::setClockRate(1);
    }

    void key(engine::platform::InputEvent::Type type, const std::string& name) {
        engine::platform::InputEvent e;
        e.type = type;
        e.name = name;
        window_->post(e);
    }
    void tapKey(const std::string& name) {
        key(engine::platform::InputEvent::Type::KeyDown, name);
        step();
        key(engine::platform::InputEvent::Type::KeyUp, name);
        step();
    }

    // Frames from a tap to the landing that follows, the bear alone on its ball.
    int framesInTheAir() {
        makeBallAndBear();
        step(2);
        InputHandler::touchDown = true;
        step();
        InputHandler::touchDown = false;
        int frames = 1;
        while (pc->onGround() && frames < 10) {
            step();
            ++frames;
        }
        int air = 0;
        while (!pc->onGround() && air < 600) {
            step();
            ++air;
        }
        return air;
    }
};

struct SavedCase {
    const char* name;
    std::function<void()> change;  // what the player does on the panel
    const char* key;               // the preference it is kept under
    int stored;
    std::function<bool()> readBack;  // true when a new launch has it again
};

void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.name; }

class OptionsSaved : public Options, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(OptionsSaved, KeptAndReadBackAtTheNextLaunch) {
    const SavedCase& c = GetParam();
    c.change();
    EXPECT_EQ(_prefs.getInt(c.key, -1), c.stored);
    // A new launch reads the store again.
    GameOptions::resetStatics();
    EXPECT_TRUE(c.readBack());
    // A store without any of the keys is the game as it always was.
    _prefs.deleteAll();
    GameOptions::resetStatics();
    EXPECT_EQ(GameOptions::musicVolume, 100);
    EXPECT_EQ(GameOptions::effectsVolume, 100);
    EXPECT_EQ(GameOptions::gameSpeed, 100);
    EXPECT_FALSE(GameOptions::reducedMotion);
    EXPECT_FALSE(GameOptions::cuesAlways);
    EXPECT_EQ(GameOptions::binding(Action::Jump, Device::Keyboard), "space");
    EXPECT_EQ(GameOptions::binding(Action::Pause, Device::Gamepad), "pad_start");
}

INSTANTIATE_TEST_SUITE_P(
    EveryOption, OptionsSaved,
    ::testing::Values(
        SavedCase{"MusicVolume", [] { GameOptions::setMusicVolume(40); }, "musicVolume", 40,
                  [] { return GameOptions::musicVolume == 40; }},
        SavedCase{"EffectsVolume", [] { GameOptions::setEffectsVolume(70); }, "effectsVolume", 70,
                  [] { return GameOptions::effectsVolume == 70 && SoundManager::_effectsGain == 0.7f; }},
        SavedCase{"EffectsSwitchedOff", [] { GameOptions::toggleEffects(); }, "effectsVolume", 0,
                  [] { return GameOptions::effectsVolume == 0 && SoundManager::getSFXMute(); }},
        SavedCase{"GameSpeed", [] { GameOptions::setGameSpeed(80); }, "gameSpeed", 80,
                  [] { return GameOptions::gameSpeed == 80; }},
        SavedCase{"ReducedMotion", [] { GameOptions::setReducedMotion(true); }, "reducedMotion", 1,
                  [] { return GameOptions::reducedMotion; }},
        SavedCase{"CuesAlways", [] { GameOptions::setCuesAlways(true); }, "soundCuesAlways", 1,
                  [] { return GameOptions::cuesAlways && GameOptions::cuesShown(); }},
        SavedCase{"JumpKey", [] { GameOptions::bind(Action::Jump, Device::Keyboard, "z"); }, "keyJump", 26,
                  [] { return GameOptions::binding(Action::Jump, Device::Keyboard) == "z"; }},
        SavedCase{"PauseButton", [] { GameOptions::bind(Action::Pause, Device::Gamepad, "pad_y"); }, "padPause", 65,
                  [] { return GameOptions::binding(Action::Pause, Device::Gamepad) == "pad_y"; }}),
    [](const ::testing::TestParamInfo<SavedCase>& p) { return std::string(p.param.name); });

TEST_F(Options, EachChangeIsASettingEventInTheTrace) {
    GameOptions::setGameSpeed(70);
    GameOptions::setGameSpeed(70);  // no change, no event
    GameOptions::bind(Action::Jump, Device::Keyboard, "up");
    engine::Trace::close();
    std::ifstream in(_tracePath);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(R"("event":"setting","name":"gameSpeed","value":70,"from":"player")"), std::string::npos) << all;
    EXPECT_NE(all.find(R"("event":"setting","name":"jumpKey","value":"up","from":"player")"), std::string::npos) << all;
    EXPECT_EQ(all.find("gameSpeed"), all.rfind("gameSpeed")) << "one event for one change";
    engine::Trace::open(_tracePath);
}

TEST_F(Options, HandEditedValuesAreBroughtToWhatThePanelOffers) {
    _prefs.setInt("musicVolume", 47);
    _prefs.setInt("effectsVolume", -20);
    _prefs.setInt("gameSpeed", 55);
    _prefs.setInt("keyJump", 9999);
    _prefs.setInt("padJump", 26);  // a keyboard key for the gamepad
    GameOptions::resetStatics();
    EXPECT_EQ(GameOptions::musicVolume, 50);
    EXPECT_EQ(GameOptions::effectsVolume, 0);
    EXPECT_EQ(GameOptions::gameSpeed, 70);
    EXPECT_EQ(GameOptions::binding(Action::Jump, Device::Keyboard), "space");
    EXPECT_EQ(GameOptions::binding(Action::Jump, Device::Gamepad), "pad_a");
    EXPECT_EQ(_prefs.getInt("musicVolume"), 47) << "reading changes nothing in the file";
}

TEST_F(Options, VolumesScaleWhatIsPlayedAndTheSwitchesRememberTheLastOne) {
    GameOptions::setEffectsVolume(40);
    SoundManager::PlaySFX(SoundManager::jump, 0.5f);
    engine::AudioSource* source = SoundManager::channelSource(0);
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f) << "the game's own volume is untouched";
    EXPECT_FLOAT_EQ(source->heardVolume(), 0.2f);
    // What is already sounding follows a change at once.
    GameOptions::setEffectsVolume(80);
    EXPECT_FLOAT_EQ(source->heardVolume(), 0.4f);

    GameOptions::toggleEffects();
    EXPECT_EQ(GameOptions::effectsVolume, 0);
    EXPECT_TRUE(SoundManager::getSFXMute());
    GameOptions::toggleEffects();
    EXPECT_EQ(GameOptions::effectsVolume, 80);
    EXPECT_FALSE(SoundManager::getSFXMute());

    engine::Trace::close();
    std::ifstream in(_tracePath);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(R"("event":"sfx","name":"jump","volume":0.2,)"), std::string::npos) << all;
    engine::Trace::open(_tracePath);
}

TEST_F(Options, ASlowerGameStretchesAJumpByItsSpeed) {
    const int full = framesInTheAir();
    EXPECT_NEAR(full, 33, 1);
    for (engine::GameObject* o : {ball.get(), bear.get()}) {
        scene().destroy(*o);
    }
    step();
    GameOptions::setGameSpeed(70);
    GameOptions::followRun(true);
    const int slow = framesInTheAir();
    // 33 frames at 70 % of the pace: 47.
    EXPECT_NEAR(slow, 47, 1);
    EXPECT_NEAR(static_cast<float>(slow), static_cast<float>(full) / 0.7f, 1.0f);
    GameOptions::followRun(false);
    EXPECT_EQ(engine::Time::clockRate(), 1.0f) << "outside a run the clock is the real one";
}

TEST_F(Options, JumpAndPauseGoWithTheirKeys) {
    makeBallAndBear();
    step(2);
    ASSERT_TRUE(GameOptions::bind(Action::Jump, Device::Keyboard, "z"));
    tapKey("space");
    step(3);
    EXPECT_TRUE(pc->onGround()) << "space no longer jumps";
    tapKey("z");
    EXPECT_FALSE(pc->onGround()) << "the new key jumps";
    ASSERT_TRUE(stepUntil([&] { return pc->onGround(); }));
    step(2);
    tapKey("pad_a");
    EXPECT_FALSE(pc->onGround()) << "the gamepad's jump is its own";
    ASSERT_TRUE(stepUntil([&] { return pc->onGround(); }));
    step(2);

    // While the options panel is up, keys are the panel's.
    GameOptions::panelOpen = true;
    tapKey("z");
    EXPECT_TRUE(pc->onGround());
    GameOptions::panelOpen = false;

    GameOptions::resetBindings();
    EXPECT_EQ(GameOptions::binding(Action::Jump, Device::Keyboard), "space");
    EXPECT_EQ(_prefs.getInt("keyJump", -1), 0) << "the default is kept as no choice";
    tapKey("return");
    EXPECT_FALSE(pc->onGround()) << "Enter jumps with space again";
}

struct RefusalCase {
    Action action;
    Device device;
    const char* key;
    const char* word;
};

TEST_F(Options, AKeyAlreadyInUseIsRefusedWithAWord) {
    const RefusalCase cases[] = {
        {Action::Pause, Device::Keyboard, "space", "IN USE"},
        {Action::Pause, Device::Keyboard, "return", "IN USE"},  // Enter is space's twin
        {Action::Jump, Device::Keyboard, "f11", "IN USE"},       // fullscreen
        {Action::Jump, Device::Keyboard, "escape", "NOT A KEY"},
        {Action::Jump, Device::Keyboard, "pad_x", "USE A KEY"},
        {Action::Jump, Device::Gamepad, "x", "USE THE PAD"},
        {Action::Jump, Device::Gamepad, "pad_back", "IN USE"},  // Back is Start's twin
        {Action::Jump, Device::Keyboard, "j", ""},
        {Action::Pause, Device::Gamepad, "pad_y", ""},
    };
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(GameOptions::refusal(c.action, c.device, c.key), c.word) << c.key;
        EXPECT_EQ(GameOptions::bind(c.action, c.device, c.key), std::string(c.word).empty()) << c.key;
        GameOptions::resetBindings();
    }
}

// The same frames of play with less motion on and off: the camera holds
// still, the random source gives the next run exactly what it would have.
TEST_F(Options, LessMotionHoldsTheCameraAndLeavesPlayAlone) {
    engine::GameObject* cam = scene().findWithTag(tags::MAIN_CAMERA);
    auto& cc = cam->addComponent<CameraControl>();
    step(2);
    const auto shakeAndDraw = [&](bool less) {
        GameOptions::setReducedMotion(less);
        engine::Random::seed(7);
        gc->speed = 2.4f;  // the big rumble
        cc.bigImpactShake();
        bool moved = false;
        for (int i = 0; i < 40; ++i) {
            step();
            const engine::Vec3 p = cam->transform().localPosition;
            moved = moved || p.x != 0 || p.y != 0;
        }
        return std::make_pair(moved, engine::Random::range(0, 1000000));
    };
    const auto [movedFull, nextFull] = shakeAndDraw(false);
    const auto [movedLess, nextLess] = shakeAndDraw(true);
    EXPECT_TRUE(movedFull);
    EXPECT_FALSE(movedLess);
    EXPECT_EQ(nextFull, nextLess);
}

TEST_F(Options, ASlowerRunKeepsItsOwnBestAndGoesToNoTable) {
    GameController::setScoreHigh(5);
    GameOptions::setGameSpeed(70);
    GameOptions::beginRun();
    GameController::setScore(120);
    gc->state = GameController::IN_GAME;
    gc->gameOver();
    EXPECT_EQ(_prefs.getInt("highScoreAt70"), 120);
    EXPECT_FALSE(_prefs.hasKey("highScore")) << "the full-speed best is left alone";
    EXPECT_EQ(GameController::scoreHigh(), 5);
    EXPECT_EQ(gameOvers(), 0);
    EXPECT_FALSE(Achievements::getAchievement(Achievements::id_Double));
    EXPECT_FALSE(Achievements::getAchievement(Achievements::id_Triple));

    // Back at full speed, the next run counts as ever.
    GameOptions::setGameSpeed(100);
    GameOptions::beginRun();
    GameController::setScore(12);
    gc->state = GameController::IN_GAME;
    gc->gameOver();
    EXPECT_EQ(_prefs.getInt("highScore"), 12);
    EXPECT_EQ(gameOvers(), 1);
    EXPECT_TRUE(Achievements::getAchievement(Achievements::id_Double));
}

TEST_F(Options, SlowingDownDuringARunMarksTheRun) {
    GameOptions::beginRun();
    GameOptions::followRun(true);
    EXPECT_FALSE(GameOptions::runSlowed());
    GameOptions::setGameSpeed(90);
    EXPECT_EQ(engine::Time::clockRate(), 0.9f) << "at once";
    GameOptions::setGameSpeed(100);
    EXPECT_EQ(GameOptions::runSpeed, 90) << "the slowest it was played at";
    GameOptions::followRun(false);
}

}  // namespace
