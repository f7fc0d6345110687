/*
 * Turns the platform's input events into per-frame state that game code polls. State comes in two
 * kinds: edges and typed text, which last one frame, and held state, which stays until a release,
 * a loss of focus or a reset. beginFrame must run before a frame's events go through apply; run
 * after them, it would wipe the edges they had just set. All of it is static, so there is one
 * shared input state for the whole program.
 */
#include "engine/Input.h"

#include "engine/Application.h"

#include <algorithm>

namespace engine {

namespace {
bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
void erase(std::vector<std::string>& list, const std::string& name) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

// The keys that stand for "space" besides space itself.
constexpr const char* TAP_KEY = "space";
bool isEnter(const std::string& name) {
    return name == "return" || name == "keypadenter";
}
bool tapKeyHeld(const std::vector<std::string>& held) {
    return std::any_of(held.begin(), held.end(), [](const std::string& k) { return k == TAP_KEY || isEnter(k); });
}
}  // namespace

bool Input::getMouseButtonDown(int button) {
    return button == 0 && _down;
}

// A press and release applied in the same frame leave both edges true while getMouseButton is
// already false, so a quick tap shows only in the edges.
bool Input::getMouseButtonUp(int button) {
    return button == 0 && _up;
}

bool Input::getMouseButton(int button) {
    return button == 0 && _held;
}

// An index out of range gives a default Touch, whose phase is Began, so check touchCount() first.
Touch Input::getTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        return {};
    }
    return _touches[static_cast<size_t>(index)];
}

bool Input::getKeyDown(const std::string& name) {
    return contains(_keysDown, name);
}

bool Input::getKeyUp(const std::string& name) {
    return contains(_keysUp, name);
}

bool Input::getKey(const std::string& name) {
    return name == TAP_KEY ? tapKeyHeld(_keysHeld) : contains(_keysHeld, name);
}

void Input::keyDown(const std::string& name) {
    // A repeated down event for a key already held adds no second edge.
    if (contains(_keysHeld, name)) {
        return;
    }
    const bool tapKey = name == TAP_KEY || isEnter(name);
    // Must be worked out before the push below, or the new key would count as already held. With
    // "return" held, pressing "space" finds this true and adds no second "space" edge.
    const bool tapWasHeld = tapKey && tapKeyHeld(_keysHeld);
    _keysHeld.push_back(name);
    // "space" is left out here because the tap rule below adds it, which keeps it from being
    // listed twice.
    if (name != TAP_KEY) {
        _keysDown.push_back(name);
    }
    // Space goes down with the first of the keys that stand for it, not again with the next.
    if (tapKey && !tapWasHeld) {
        _keysDown.push_back(TAP_KEY);
    }
}

void Input::keyUp(const std::string& name) {
    // A release for a key not held is ignored, such as one arriving after FocusLost cleared the
    // list.
    if (!contains(_keysHeld, name)) {
        return;
    }
    // Erased before the tap check below, so that only the other keys can keep "space" held.
    erase(_keysHeld, name);
    if (name != TAP_KEY) {
        _keysUp.push_back(name);
    }
    // ... and comes up with the last of them.
    const bool tapKey = name == TAP_KEY || isEnter(name);
    if (tapKey && !tapKeyHeld(_keysHeld)) {
        _keysUp.push_back(TAP_KEY);
    }
}

void Input::reset() {
    _pointer = {};
    _down = _up = _held = false;
    _touches.clear();
    _keysDown.clear();
    _keysUp.clear();
    _keysHeld.clear();
    _typed.clear();
    _lastGamepadLost = false;
}

void Input::beginFrame() {
    _lastGamepadLost = false;
    _down = false;
    _up = false;
    _keysDown.clear();
    _keysUp.clear();
    _typed.clear();
    // Touches that ended last frame are gone; the rest hold still until they move.
    _touches.erase(std::remove_if(_touches.begin(), _touches.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                   _touches.end());
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
    }
}

void Input::apply(const platform::InputEvent& event) {
    using Type = platform::InputEvent::Type;
    switch (event.type) {
    case Type::PointerDown:
        _pointer = {event.x, event.y};
        _down = true;
        _held = true;
        if (event.touch) {
            _touches.push_back({0, _pointer, TouchPhase::Began});
        }
        break;
    case Type::PointerUp:
        _pointer = {event.x, event.y};
        _up = true;
        _held = false;
        for (Touch& t : _touches) {
            t.position = _pointer;
            t.phase = TouchPhase::Ended;
        }
        break;
    case Type::PointerMove:
        _pointer = {event.x, event.y};
        for (Touch& t : _touches) {
            t.position = _pointer;
            // A touch that starts and moves within one frame stays Began, so its start is still
            // seen.
            if (t.phase != TouchPhase::Began) {
                t.phase = TouchPhase::Moved;
            }
        }
        break;
    case Type::KeyDown:
        keyDown(event.name);
        break;
    case Type::KeyUp:
        keyUp(event.name);
        break;
    case Type::Text:
        _typed += event.text;
        break;
    case Type::FocusLost:
        // Nothing stays held once the window has gone: the release may never come.
        _held = false;
        _keysHeld.clear();
        Application::setFocus(false);
        break;
    case Type::FocusGained:
        Application::setFocus(true);
        break;
    case Type::GamepadRemoved:
        if (event.gamepads <= 0) {
            _lastGamepadLost = true;
        }
        break;
    case Type::Quit:
        break;
    }
}

}  // namespace engine
