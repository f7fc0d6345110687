#include "engine/Input.h"

#include "engine/Application.h"

#include <algorithm>
#include <initializer_list>

namespace engine {

namespace {
bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
void erase(std::vector<std::string>& list, const std::string& name) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

// Keys that stand for another: Enter does whatever space does (and so does
// a gamepad's south button); a gamepad's Start and Back do what Escape does.
struct KeyGroup {
    const char* key;
    std::initializer_list<const char*> standIns;
};
const KeyGroup GROUPS[] = {
    {"space", {"return", "keypadenter", "pad_a"}},
    {"escape", {"pad_start", "pad_back"}},
};
// The group a key belongs to (as the key itself or a stand-in), or null.
const KeyGroup* groupOf(const std::string& name) {
    for (const KeyGroup& g : GROUPS) {
        if (name == g.key) {
            return &g;
        }
        for (const char* s : g.standIns) {
            if (name == s) {
                return &g;
            }
        }
    }
    return nullptr;
}
bool groupHeld(const KeyGroup& g, const std::vector<std::string>& held) {
    return std::any_of(held.begin(), held.end(), [&g](const std::string& k) { return groupOf(k) == &g; });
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
    const KeyGroup* g = groupOf(name);
    return g != nullptr && name == g->key ? groupHeld(*g, _keysHeld) : contains(_keysHeld, name);
}

bool Input::getOwnKeyDown(const std::string& name) {
    return contains(_ownDown, name);
}

bool Input::getOwnKeyUp(const std::string& name) {
    return contains(_ownUp, name);
}

void Input::keyDown(const std::string& name) {
    if (contains(_keysHeld, name)) {
        return;
    }
    const KeyGroup* g = groupOf(name);
    const bool groupWasHeld = g != nullptr && groupHeld(*g, _keysHeld);
    _keysHeld.push_back(name);
    _ownDown.push_back(name);
    if (g == nullptr || name != g->key) {
        _keysDown.push_back(name);
    }
    // The group's key goes down with the first of the keys that stand for it, not again with the next.
    if (g != nullptr && !groupWasHeld) {
        _keysDown.push_back(g->key);
    }
}

void Input::keyUp(const std::string& name) {
    if (!contains(_keysHeld, name)) {
        return;
    }
    erase(_keysHeld, name);
    _ownUp.push_back(name);
    const KeyGroup* g = groupOf(name);
    if (g == nullptr || name != g->key) {
        _keysUp.push_back(name);
    }
    // ... and comes up with the last of them.
    if (g != nullptr && !groupHeld(*g, _keysHeld)) {
        _keysUp.push_back(g->key);
    }
}

void Input::reset() {
    _pointer = {};
    _down = _up = _held = false;
    _touches.clear();
    _keysDown.clear();
    _keysUp.clear();
    _ownDown.clear();
    _ownUp.clear();
    _keysHeld.clear();
    _typed.clear();
    _lastGamepadLost = false;
    _touchScreen = false;
}

void Input::beginFrame() {
    _lastGamepadLost = false;
    _down = false;
    _up = false;
    _keysDown.clear();
    _keysUp.clear();
    _ownDown.clear();
    _ownUp.clear();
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
            _touchScreen = true;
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
