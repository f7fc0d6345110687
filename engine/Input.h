#pragma once
// What the player does this frame: the primary pointer (mouse button or first
// touch), touches, named keys and typed text. The engine fills it from the
// window's events (or from an input script) at the start of every frame.

#include "engine/Math.h"
#include "engine/platform/Platform.h"

#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // output pixels, origin top left
    TouchPhase phase = TouchPhase::Began;
};

class Input final {
public:
    // The primary pointer: button 0 is the left mouse button or a touch.
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static bool getMouseButton(int button);
    // Output pixels, origin top left, y down.
    static Vec3 mousePosition() { return {_pointer.x, _pointer.y, 0}; }

    static int touchCount() { return static_cast<int>(_touches.size()); }
    static Touch getTouch(int index);

    // Keys by engine name: "escape", "space", "backspace", "return", "a" ...
    // Enter (either one) and a gamepad's south button ("pad_a") also count as
    // "space", the one key that taps: it jumps, starts and plays wherever space
    // does; a gamepad's Start and Back ("pad_start", "pad_back") count as
    // "escape". The "space" and "escape" edges come once however many of the
    // keys that stand for them go down or up together.
    static bool getKeyDown(const std::string& name);
    static bool getKeyUp(const std::string& name);
    static bool getKey(const std::string& name);
    // That very key, not the keys standing for it: "space" is the space bar only.
    static bool getOwnKeyDown(const std::string& name);
    static bool getOwnKeyUp(const std::string& name);
    // The keys that went down this frame, each by its own name, in order.
    static const std::vector<std::string>& ownKeysDown() { return _ownDown; }
    // Characters typed this frame.
    static const std::string& inputString() { return _typed; }

    // Whether the last connected gamepad went away this frame: a player who
    // played with it is left holding nothing.
    static bool lastGamepadLost() { return _lastGamepadLost; }

    // Whether the player has a touch screen: the platform says so at launch,
    // or a touch has come in since. Prompts say "tap" where there is one and
    // name the mouse and the keyboard where there is not.
    static bool touchScreen() { return _touchScreen; }
    static void setTouchScreen(bool present) { _touchScreen = present; }

    // The engine's side.
    static void reset();
    static void beginFrame();
    static void apply(const platform::InputEvent& event);

private:
    static inline Vec2 _pointer;
    static inline bool _down = false;
    static inline bool _up = false;
    static inline bool _held = false;
    static inline std::vector<Touch> _touches;
    static inline std::vector<std::string> _keysDown;
    static inline std::vector<std::string> _keysUp;
    static inline std::vector<std::string> _keysHeld;
    static inline std::vector<std::string> _ownDown;
    static inline std::vector<std::string> _ownUp;
    static inline std::string _typed;
    static inline bool _lastGamepadLost = false;
    static inline bool _touchScreen = false;

    static void keyDown(const std::string& name);
    static void keyUp(const std::string& name);
};

}  // namespace engine
