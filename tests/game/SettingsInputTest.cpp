/*
 * Checks the values that the settings and input components publish as statics: the colour scheme
 * taken from the local clock, the frame rate, the platform, and the pointer's state and world
 * position. A component test creates the component on a bare object, steps the engine so that it
 * runs, and then reads the statics. Pointer events are posted to the window and show in the
 * statics after the next step. Clock override, launch options and statics are shared beyond a
 * single object, so the tests set a known value before they look for a change.
 */
#include "tests/game/GameControllerTestScene.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "game/Tags.h"

#include <gtest/gtest.h>

#include <string>

using sessiontest::SessionScene;

namespace {

// A local time of day and the scheme expected at that time.
struct HourCase {
    int hour;
    int minute;
    int scheme;
};

class GameSettingsScheme : public SessionScene, public ::testing::WithParamInterface<HourCase> {};

TEST_P(GameSettingsScheme, DayRunsFromSevenToJustBeforeSix) {
    const HourCase c = GetParam();
    engine::Clock::setLocalTimeOverride(engine::LocalTime{2026, 12, 23, c.hour, c.minute, 0});
    // The opposite scheme is set first, so the test passes only if the component really writes the
    // value. For 7:00, where day is expected, it starts from night.
    GameSettings::colourScheme = c.scheme == GameSettings::SCHEME_DAY ? GameSettings::SCHEME_NIGHT
                                                                       : GameSettings::SCHEME_DAY;
    scene().createObject("Settings").addComponent<GameSettings>();
    step();
    EXPECT_EQ(GameSettings::colourScheme, c.scheme) << c.hour << ":" << c.minute;
}

// Both edges are tested from either side: 6:59 and 7:00, 17:59 and 18:00. The cases at 23:59 and
// 0:00 show that night carries on across midnight.
INSTANTIATE_TEST_SUITE_P(Clock, GameSettingsScheme,
                         ::testing::Values(HourCase{6, 59, GameSettings::SCHEME_NIGHT},
                                           HourCase{7, 0, GameSettings::SCHEME_DAY},
                                           HourCase{17, 59, GameSettings::SCHEME_DAY},
                                           HourCase{18, 0, GameSettings::SCHEME_NIGHT},
                                           HourCase{0, 0, GameSettings::SCHEME_NIGHT},
                                           HourCase{23, 59, GameSettings::SCHEME_NIGHT},
                                           HourCase{12, 0, GameSettings::SCHEME_DAY}));

TEST_F(SessionScene, SettingsAimAtSixtyFramesAndCarryTheLeaderboard) {
    // Starts from another rate, so the 60 below must come from the settings.
    engine::Application::setTargetFrameRate(30);
    scene().createObject("Settings").addComponent<GameSettings>();
    step();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_FALSE(GameSettings::GOOGLE_LEADERBOARD.empty());
    // The suffix has 12 characters. An identifier shorter than that would make the unsigned
    // subtraction wrap round and substr throw.
    EXPECT_EQ(GameSettings::IOS_LEADERBOARD.substr(GameSettings::IOS_LEADERBOARD.size() - 12), ".leaderboard");
    EXPECT_TRUE(GameSettings::signInRequested());
}

// Needs no scene, since getPlatform is called without a component. An empty option and an unknown
// one both fall back to android.
TEST(GameSettingsPlatform, AnswersTheLaunchOptionAndAndroidOtherwise) {
    struct Case {
        const char* option;
        PlatformTypes expected;
    };
    for (const Case c : {Case{"android", PlatformTypes::android}, Case{"ios", PlatformTypes::ios},
                         Case{"web", PlatformTypes::web}, Case{"", PlatformTypes::android},
                         Case{"toaster", PlatformTypes::android}}) {
        engine::Application::setOption("platform", c.option);
        EXPECT_EQ(GameSettings::getPlatform(), c.expected) << '"' << c.option << '"';
    }
    // Launch options outlive Application::reset, so leave none behind for the next test.
    engine::Application::setOption("platform", "");
}

// Adds the tagged main camera that turns pointer pixels into world units.
class InputHandlerScene : public SessionScene {
protected:
    void SetUp() override {
        SessionScene::SetUp();
        engine::GameObject& cam = scene().createObject("Main Camera");
        cam.tag = tags::MAIN_CAMERA;
        cam.addComponent<engine::Camera>();
    }
    // Coordinates are window pixels with the origin at the top left. The event waits in the window
    // until the next step.
    void pointer(engine::platform::InputEvent::Type type, float x, float y, bool touch = false) {
        engine::platform::InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.touch = touch;
        window_->post(e);
    }
};

TEST_F(InputHandlerScene, ASecondPollerRemovesItselfAndTheFirstKeepsPublishing) {
    engine::GameObject& first = scene().createObject("Input");
    InputHandler& handler = first.addComponent<InputHandler>();
    // This step lets the first handler claim the instance before a second one exists; the order
    // decides which of them stays.
    step();
    // Held as a Ref because the object is about to be destroyed: the Ref then tests false, where a
    // plain reference would dangle.
    engine::Ref<engine::GameObject> second = scene().createObject("Input");
    second->addComponent<InputHandler>();
    step();
    EXPECT_FALSE(second) << "the second poller is still in the scene";
    EXPECT_FALSE(first.isDestroyed());
    EXPECT_EQ(InputHandler::instance.get(), &handler);
    EXPECT_TRUE(first.dontDestroyOnLoad);

    pointer(engine::platform::InputEvent::Type::PointerDown, 640, 360);
    step();
    EXPECT_TRUE(InputHandler::touchDown);
}

TEST_F(InputHandlerScene, SurvivesASceneLoadAndTheNewScenesCopyGoes) {
    engine::GameObject& first = scene().createObject("Input");
    InputHandler& handler = first.addComponent<InputHandler>();
    step();
    // The new scene brings its own camera and its own poller, so after the load the surviving
    // handler meets a copy that must give way.
    engine::Scenes::add("Again", [](engine::Scene& s) {
        engine::GameObject& cam = s.createObject("Main Camera");
        cam.tag = tags::MAIN_CAMERA;
        cam.addComponent<engine::Camera>();
        s.createObject("Input").addComponent<InputHandler>();
    });
    ASSERT_TRUE(engine_->loadScene("Again"));
    step();
    int pollers = 0;
    // Destroyed objects can still be listed, so they are left out of the count.
    for (const auto& o : scene().objects()) {
        pollers += (!o->isDestroyed() && o->getComponent<InputHandler>() != nullptr) ? 1 : 0;
    }
    EXPECT_EQ(pollers, 1);
    EXPECT_EQ(InputHandler::instance.get(), &handler);
}

TEST_F(InputHandlerScene, PressFollowsThePrimaryButtonAndPositionIsInWorldUnits) {
    scene().createObject("Input").addComponent<InputHandler>();
    step();
    engine::Camera* camera = scene().mainCamera();
    ASSERT_NE(camera, nullptr);

    // The top right corner of a 1280 by 720 window. With a half-height of 1 that is y = 1 and x =
    // 1280 / 720, about 1.78, hence the bound of 1.7 below.
    pointer(engine::platform::InputEvent::Type::PointerDown, 1280, 0);
    step();
    EXPECT_TRUE(InputHandler::touchDown);
    const engine::Vec3 expected = camera->screenToWorldPoint({1280, 0, 0});
    EXPECT_FLOAT_EQ(InputHandler::touchPos.x, expected.x);
    EXPECT_FLOAT_EQ(InputHandler::touchPos.y, expected.y);
    EXPECT_GT(InputHandler::touchPos.x, 1.7f);  // the right edge of a 16:9 view of half-height 1
    EXPECT_FLOAT_EQ(InputHandler::touchPos.y, 1.0f);

    step(3);  // held: still down
    EXPECT_TRUE(InputHandler::touchDown);
    pointer(engine::platform::InputEvent::Type::PointerUp, 1280, 0);
    step();
    EXPECT_FALSE(InputHandler::touchDown);
}

TEST_F(InputHandlerScene, AFingerCountsAsThePrimaryButton) {
    scene().createObject("Input").addComponent<InputHandler>();
    step();
    // The bottom left corner, sent as a touch: the mirror image of the mouse case, at about
    // (-1.78, -1).
    pointer(engine::platform::InputEvent::Type::PointerDown, 0, 720, true);
    step();
    EXPECT_TRUE(InputHandler::touchDown);
    EXPECT_FLOAT_EQ(InputHandler::touchPos.y, -1.0f);
    EXPECT_LT(InputHandler::touchPos.x, -1.7f);
}

}  // namespace
