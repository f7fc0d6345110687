// Focus and sound follow the desktop window: the game can ask whether the
// player is with it (a run pauses when not), and nothing is heard while the
// window sits on the task bar. Also the high-DPI mapping of pointer positions.

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Headless.h"
#include "engine/platform/sdl/WindowPixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::platform::InputEvent;

// A window that can be minimised and can lose focus on request.
class TaskBarWindow final : public engine::platform::Window {
public:
    // Hands over the posted events once and empties the queue, so an event reaches the engine in a
    // single frame and is not repeated in the next.
    void pollEvents(std::vector<InputEvent>& out) override {
        out.insert(out.end(), posted.begin(), posted.end());
        posted.clear();
    }
    engine::platform::Renderer& renderer() override { return _renderer; }
    bool paced() const override { return false; }
    bool minimized() const override { return minimised; }

    std::vector<InputEvent> posted;
    bool minimised = false;

private:
    engine::platform::NullRenderer _renderer{640, 360};
};

// Counts what the engine asks of the sound device.
class MuteRecorder final : public engine::platform::AudioDevice {
public:
    // Keeps a reference to the caller's vector, so the test can read the calls after the device
    // itself has moved into the engine.
    explicit MuteRecorder(std::vector<bool>& calls) : _calls(calls) {}
    ClipId createClip(const engine::platform::Pcm&) override { return 1; }
    void destroyClip(ClipId) override {}
    VoiceId play(ClipId, float, float, bool, float) override { return 1; }
    void setVolume(VoiceId, float) override {}
    void setPitch(VoiceId, float) override {}
    void stop(VoiceId) override {}
    // Stores each call, repeats included, so a test can tell one mute request from the same
    // request made every frame.
    void setMuted(bool muted) override { _calls.push_back(muted); }

private:
    std::vector<bool>& _calls;
};

// Runs a real engine on the fake window and sound device with an empty scene. Tests change the
// window through _window or post(), and the engine sees the change at the next step().
class DesktopFocus : public ::testing::Test {
protected:
    void SetUp() override {
        // Application state is static and would carry over from an earlier test, so it is reset
        // both before and after each one.
        engine::Application::reset();
        auto window = std::make_unique<TaskBarWindow>();
        // The raw pointer is taken before the window moves into the engine, because the local
        // unique_ptr is empty afterwards. It is for use only while _engine exists.
        _window = window.get();
        engine::EngineConfig config;
        config.headless = true;
        _engine = std::make_unique<engine::Engine>(std::move(window), std::make_unique<MuteRecorder>(_muteCalls),
                                                   engine::platform::createSdlDecoders(), config);
        engine::Scenes::add("Empty", [](engine::Scene&) {});
        _engine->loadScene("Empty");
    }
    void TearDown() override {
        // The engine goes first, while _muteCalls still exists. Left to the member destructors,
        // the vector would go before the engine, since it is declared later, and the sound device
        // refers to it.
        _engine.reset();
        engine::Scenes::clear();
        engine::Application::reset();
    }

    void post(InputEvent::Type type) {
        InputEvent e;
        e.type = type;
        _window->posted.push_back(e);
    }
    void step() { _engine->stepFrame(1.0f / 60.0f); }

    std::unique_ptr<engine::Engine> _engine;
    TaskBarWindow* _window = nullptr;
    std::vector<bool> _muteCalls;
};

TEST_F(DesktopFocus, LostUntilTheWindowIsBackAndNeverRegainedByItself) {
    step();
    EXPECT_TRUE(engine::Application::hasFocus());
    post(InputEvent::Type::FocusLost);
    step();
    EXPECT_FALSE(engine::Application::hasFocus());
    // 120 steps of 1/60 second make two seconds of game time without any event, so focus must not
    // come back through a timeout.
    for (int i = 0; i < 120; ++i) {
        step();
    }
    EXPECT_FALSE(engine::Application::hasFocus()) << "two seconds later the player is still away";
    post(InputEvent::Type::FocusGained);
    step();
    EXPECT_TRUE(engine::Application::hasFocus());
}

// No KeyUp is ever posted: losing focus alone has to release the key, since the release may happen
// while another window has the keyboard.
TEST_F(DesktopFocus, KeysHeldWhenFocusGoesAreLetGo) {
    InputEvent space;
    space.type = InputEvent::Type::KeyDown;
    space.name = "space";
    _window->posted.push_back(space);
    step();
    ASSERT_TRUE(engine::Input::getKey("space"));
    post(InputEvent::Type::FocusLost);
    step();
    EXPECT_FALSE(engine::Input::getKey("space"));
}

TEST_F(DesktopFocus, SilentWhileMinimisedOnly) {
    step();
    EXPECT_TRUE(_muteCalls.empty()) << "a window on screen leaves the sound alone";
    _window->minimised = true;
    // Two minimised frames but one expected entry: the device is told when the state changes, not
    // on each frame.
    step();
    step();
    EXPECT_EQ(_muteCalls, (std::vector<bool>{true}));
    EXPECT_TRUE(engine::Application::isMinimized());
    _window->minimised = false;
    step();
    EXPECT_EQ(_muteCalls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(engine::Application::isMinimized());
}

// A point in window coordinates, the window and output sizes, and the output pixel expected for
// it.
struct PixelCase {
    float x, y;
    int windowW, windowH, outputW, outputH;
    float wantX, wantY;
};

// Each axis is scaled by output size over window size: 100 * 1920 / 1280 gives 150, and in the
// uneven case 10 * 1000 / 800 gives 12.5 while 20 * 900 / 600 gives 30. A window of size zero has
// no such ratio, so the point is expected back unchanged.
TEST(DesktopHighDpi, PointerPositionsLandOnTheOutputPixelUnderThem) {
    const PixelCase cases[] = {
        {640, 360, 1280, 720, 1280, 720, 640, 360},       // an ordinary screen
        {640, 360, 1280, 720, 2560, 1440, 1280, 720},     // 200 %
        {1279, 719, 1280, 720, 2560, 1440, 2558, 1438},   // the last point
        {100, 100, 1280, 720, 1920, 1080, 150, 150},      // 150 %
        {10, 20, 800, 600, 1000, 900, 12.5f, 30},         // each axis on its own
        {10, 20, 0, 0, 1280, 720, 10, 20},                // a window with no size yet
    };
    for (const PixelCase& c : cases) {
        const engine::Vec2 p =
            engine::platform::windowPointToOutput(c.x, c.y, c.windowW, c.windowH, c.outputW, c.outputH);
        EXPECT_FLOAT_EQ(p.x, c.wantX) << c.windowW << "x" << c.windowH << " -> " << c.outputW << "x" << c.outputH;
        EXPECT_FLOAT_EQ(p.y, c.wantY) << c.windowW << "x" << c.windowH << " -> " << c.outputW << "x" << c.outputH;
    }
}

}  // namespace
