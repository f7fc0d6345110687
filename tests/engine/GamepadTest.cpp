// Gamepads play the game the way the keyboard does: every button has a name of
// its own (the engine reads the south button as space, Start and Back as
// Escape), the d-pad and left stick are the arrow keys.
// First the translation of SDL's controller events on its own, then a virtual
// gamepad plugged into the desktop window on SDL's dummy video driver.

#include "engine/platform/Backends.h"
#include "engine/platform/sdl/SdlGamepads.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace engine::platform {
namespace {

using T = InputEvent::Type;

// Builds the event from zeroed memory and derives the state from the type, so the two cannot
// disagree. The pad id matters because presses are tracked per pad; most cases leave it at 1.
SDL_Event button(Uint32 type, SDL_GameControllerButton which, SDL_JoystickID pad = 1) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = Uint8(which);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}
SDL_Event down(SDL_GameControllerButton which, SDL_JoystickID pad = 1) {
    return button(SDL_CONTROLLERBUTTONDOWN, which, pad);
}
SDL_Event up(SDL_GameControllerButton which, SDL_JoystickID pad = 1) {
    return button(SDL_CONTROLLERBUTTONUP, which, pad);
}
// The value covers the signed 16-bit range, with 0 at the centre; negative is left on the X axis
// and up on the Y axis.
SDL_Event axis(SDL_GameControllerAxis which, Sint16 value, SDL_JoystickID pad = 1) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = Uint8(which);
    e.caxis.value = value;
    return e;
}
SDL_Event removed(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

// The part of an InputEvent that the cases compare; its other fields are not checked.
struct Key {
    T type;
    std::string name;
};

// Flattens the events for failure messages: a tap of the south button reads " down:space
// up:space".
std::string describe(const std::vector<InputEvent>& events) {
    std::string text;
    for (const auto& e : events) {
        text += (e.type == T::KeyDown ? " down:" : e.type == T::KeyUp ? " up:" : " other:") + e.name;
    }
    return text.empty() ? " (none)" : text;
}

// One scenario: the SDL events go in from first to last, and expected is the complete output, so
// an extra event fails the case as much as a missing one.
struct PadCase {
    const char* name;
    std::vector<SDL_Event> sdl;
    std::vector<Key> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in PadCase's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const PadCase& c, std::ostream* os) {
    *os << c.name;
}

class GamepadKeys : public ::testing::TestWithParam<PadCase> {};

TEST_P(GamepadKeys, AreTheKeysTheGameKnows) {
    const PadCase& c = GetParam();
    // A new translator for each case, so keys still held at the end of one (some cases end with
    // the stick pushed over) cannot leak into the next.
    SdlGamepads pads;
    std::vector<InputEvent> events;
    for (const SDL_Event& e : c.sdl) {
        // True means the event was a gamepad's, not that it produced a key: the unused B button is
        // claimed too and simply adds nothing.
        EXPECT_TRUE(pads.translate(e, events));
    }
    // Has to be fatal, because the loop below indexes expected by the positions of events.
    ASSERT_EQ(events.size(), c.expected.size()) << describe(events);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, c.expected[i].type) << "event " << i << describe(events);
        EXPECT_EQ(events[i].name, c.expected[i].name) << "event " << i << describe(events);
    }
}

// About 92% of full travel, well past the point where the stick counts as pressed. The pair also
// serves the vertical axis, where this one means up and FAR_RIGHT means down.
constexpr Sint16 FAR_LEFT = -30000;
constexpr Sint16 FAR_RIGHT = 30000;

INSTANTIATE_TEST_SUITE_P(
    Gamepad, GamepadKeys,
    ::testing::Values(
        PadCase{"SouthButtonHasItsOwnName",
                {down(SDL_CONTROLLER_BUTTON_A), up(SDL_CONTROLLER_BUTTON_A)},
                {{T::KeyDown, "pad_a"}, {T::KeyUp, "pad_a"}}},
        PadCase{"StartAndBackHaveTheirOwnNames",
                {down(SDL_CONTROLLER_BUTTON_START), up(SDL_CONTROLLER_BUTTON_START), down(SDL_CONTROLLER_BUTTON_BACK),
                 up(SDL_CONTROLLER_BUTTON_BACK)},
                {{T::KeyDown, "pad_start"}, {T::KeyUp, "pad_start"}, {T::KeyDown, "pad_back"}, {T::KeyUp, "pad_back"}}},
        PadCase{"EveryFaceAndShoulderButtonCanBeGivenAJob",
                {down(SDL_CONTROLLER_BUTTON_B), down(SDL_CONTROLLER_BUTTON_X), down(SDL_CONTROLLER_BUTTON_Y),
                 down(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), up(SDL_CONTROLLER_BUTTON_B)},
                {{T::KeyDown, "pad_b"}, {T::KeyDown, "pad_x"}, {T::KeyDown, "pad_y"},
                 {T::KeyDown, "pad_leftshoulder"}, {T::KeyUp, "pad_b"}}},
        PadCase{"DpadIsTheArrowKeys",
                {down(SDL_CONTROLLER_BUTTON_DPAD_LEFT), up(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                 down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), up(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                 down(SDL_CONTROLLER_BUTTON_DPAD_UP), up(SDL_CONTROLLER_BUTTON_DPAD_UP),
                 down(SDL_CONTROLLER_BUTTON_DPAD_DOWN), up(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
                {{T::KeyDown, "left"}, {T::KeyUp, "left"}, {T::KeyDown, "right"}, {T::KeyUp, "right"},
                 {T::KeyDown, "up"}, {T::KeyUp, "up"}, {T::KeyDown, "down"}, {T::KeyUp, "down"}}},
        PadCase{"ButtonsTheGameDoesNotUseAreSilent",
                {down(SDL_CONTROLLER_BUTTON_GUIDE), axis(SDL_CONTROLLER_AXIS_RIGHTX, FAR_LEFT),
                 axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)},
                {}},
        PadCase{"StickPressesPastHalfWayAndLetsGoNearTheCentre",
                {axis(SDL_CONTROLLER_AXIS_LEFTX, -10000), axis(SDL_CONTROLLER_AXIS_LEFTX, -17000),
                 axis(SDL_CONTROLLER_AXIS_LEFTX, FAR_LEFT), axis(SDL_CONTROLLER_AXIS_LEFTX, -12000),
                 axis(SDL_CONTROLLER_AXIS_LEFTX, -3000), axis(SDL_CONTROLLER_AXIS_LEFTX, 0)},
                {{T::KeyDown, "left"}, {T::KeyUp, "left"}}},
        PadCase{"StickSwungAcrossReleasesOneWayBeforePressingTheOther",
                {axis(SDL_CONTROLLER_AXIS_LEFTX, FAR_RIGHT), axis(SDL_CONTROLLER_AXIS_LEFTX, FAR_LEFT),
                 axis(SDL_CONTROLLER_AXIS_LEFTY, FAR_LEFT), axis(SDL_CONTROLLER_AXIS_LEFTY, FAR_RIGHT)},
                {{T::KeyDown, "right"}, {T::KeyUp, "right"}, {T::KeyDown, "left"}, {T::KeyDown, "up"},
                 {T::KeyUp, "up"}, {T::KeyDown, "down"}}},
        PadCase{"AKeyHeldTwiceIsReleasedOnceBothLetGo",
                {down(SDL_CONTROLLER_BUTTON_DPAD_LEFT), axis(SDL_CONTROLLER_AXIS_LEFTX, FAR_LEFT),
                 up(SDL_CONTROLLER_BUTTON_DPAD_LEFT), axis(SDL_CONTROLLER_AXIS_LEFTX, 0)},
                {{T::KeyDown, "left"}, {T::KeyUp, "left"}}},
        PadCase{"TwoPadsShareTheKeys",
                {down(SDL_CONTROLLER_BUTTON_A, 1), down(SDL_CONTROLLER_BUTTON_A, 2), up(SDL_CONTROLLER_BUTTON_A, 1),
                 up(SDL_CONTROLLER_BUTTON_A, 2)},
                {{T::KeyDown, "pad_a"}, {T::KeyUp, "pad_a"}}},
        PadCase{"AReleaseWithoutAPressIsNothing", {up(SDL_CONTROLLER_BUTTON_A), removed(5)}, {}},
        PadCase{"UnpluggingMidPressLetsGo",
                {down(SDL_CONTROLLER_BUTTON_A, 7), axis(SDL_CONTROLLER_AXIS_LEFTY, FAR_RIGHT, 7), removed(7),
                 up(SDL_CONTROLLER_BUTTON_A, 7)},
                {{T::KeyDown, "pad_a"}, {T::KeyDown, "down"}, {T::KeyUp, "pad_a"}, {T::KeyUp, "down"},
                 {T::GamepadRemoved, ""}}}));

TEST(Gamepad, LeavesOtherEventsToTheWindow) {
    SdlGamepads pads;
    std::vector<InputEvent> events;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    SDL_Event joystick{};
    // SDL also reports a controller's buttons as raw joystick events. Claiming those here as well
    // would take in the same press twice.
    joystick.type = SDL_JOYBUTTONDOWN;
    EXPECT_FALSE(pads.translate(key, events));
    EXPECT_FALSE(pads.translate(joystick, events));
    EXPECT_TRUE(events.empty());
}

// A virtual gamepad with SDL's standard layout: buttons and axes in the order
// of SDL's game-controller enumerations, so SDL maps it as a game controller.
class VirtualGamepad : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the window starts SDL's video, which reads the variable when it picks
        // a driver.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The dummy driver's window never gets the keyboard focus, and SDL holds
        // back a pad's events from windows without it unless told otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // A virtual pad can be attached only while the joystick subsystem is up, and plugIn() may
        // run before a window exists. SDL counts subsystem starts, so this one is paired with the
        // quit in TearDown whatever the window does with its own.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        _joystickUp = true;
    }

    // Runs even when SetUp failed, hence the flag. The order matters: the pad is closed and
    // detached while the joystick subsystem still runs, and the window goes before the subsystem
    // is given back. unplug() does nothing if the test has already called it.
    void TearDown() override {
        unplug();
        _window.reset();
        if (_joystickUp) {
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        }
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }

    // Must follow SetUp, but may come before or after openWindow(); the two tests below use one
    // order each. A failed ASSERT leaves just this helper, and the calling test carries on.
    void plugIn() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        // SDL checks the version to learn the layout of the struct, so it is filled in after the
        // zeroing, which would wipe it.
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        _device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(_device, 0) << SDL_GetError();
        // Our own handle to move its buttons; the window opens the pad separately.
        _joystick = SDL_JoystickOpen(_device);
        ASSERT_NE(_joystick, nullptr) << SDL_GetError();
    }

    // Closes our handle before detaching the device, then resets both fields so that a second call
    // does nothing. The window learns of the removal at its next poll.
    void unplug() {
        if (_joystick != nullptr) {
            SDL_JoystickClose(_joystick);
            _joystick = nullptr;
        }
        if (_device >= 0) {
            SDL_JoystickDetachVirtual(_device);
            _device = -1;
        }
    }

    void openWindow() {
        WindowOptions options;
        options.width = 320;
        options.height = 240;
        std::string error;
        _window = createDesktopWindow(options, &error);
        ASSERT_NE(_window, nullptr) << error;
    }

    // Empties the window's queue and keeps the key events alone, so window events and
    // GamepadRemoved do not upset the counts in the tests. Calling it and ignoring the result
    // discards whatever has piled up.
    std::vector<InputEvent> keys() {
        std::vector<InputEvent> events;
        _window->pollEvents(events);
        std::vector<InputEvent> onlyKeys;
        for (const auto& e : events) {
            if (e.type == T::KeyDown || e.type == T::KeyUp) {
                onlyKeys.push_back(e);
            }
        }
        return onlyKeys;
    }

    // Sets the state on the virtual device; SDL turns it into an event when it next updates its
    // joysticks, so the effect shows in the following keys() call.
    void press(SDL_GameControllerButton b, bool pressed) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(_joystick, int(b), pressed ? SDL_PRESSED : SDL_RELEASED), 0)
            << SDL_GetError();
    }

    std::unique_ptr<Window> _window;
    SDL_Joystick* _joystick = nullptr;
    // An SDL device index. Zero is a valid one, so -1 stands for "not attached".
    int _device = -1;
    bool _joystickUp = false;
};

TEST_F(VirtualGamepad, PluggedInDuringPlayJumpsAndPauses) {
    openWindow();
    keys();
    plugIn();
    EXPECT_TRUE(keys().empty()) << "plugging in presses nothing";

    press(SDL_CONTROLLER_BUTTON_A, true);
    auto events = keys();
    ASSERT_EQ(events.size(), 1u) << describe(events);
    EXPECT_EQ(events[0].type, T::KeyDown);
    EXPECT_EQ(events[0].name, "pad_a");

    press(SDL_CONTROLLER_BUTTON_A, false);
    press(SDL_CONTROLLER_BUTTON_START, true);
    events = keys();
    ASSERT_EQ(events.size(), 2u) << describe(events);
    EXPECT_EQ(events[0].type, T::KeyUp);
    EXPECT_EQ(events[0].name, "pad_a");
    EXPECT_EQ(events[1].type, T::KeyDown);
    EXPECT_EQ(events[1].name, "pad_start");
}

TEST_F(VirtualGamepad, PresentAtStartWorksAndUnpluggingLetsGo) {
    plugIn();
    openWindow();
    keys();

    ASSERT_EQ(SDL_JoystickSetVirtualAxis(_joystick, SDL_CONTROLLER_AXIS_LEFTX, -32000), 0) << SDL_GetError();
    press(SDL_CONTROLLER_BUTTON_A, true);
    auto events = keys();
    ASSERT_EQ(events.size(), 2u) << describe(events);
    std::vector<std::string> names = {events[0].name, events[1].name};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"left", "pad_a"}));

    unplug();
    events = keys();
    ASSERT_EQ(events.size(), 2u) << describe(events);
    EXPECT_EQ(events[0].type, T::KeyUp);
    EXPECT_EQ(events[1].type, T::KeyUp);
}

}  // namespace
}  // namespace engine::platform
