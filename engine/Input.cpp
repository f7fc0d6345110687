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
}  // namespace

bool Input::getMouseButtonDown(int button) {
    return button == 0 && _down;
}

bool Input::getMouseButtonUp(int button) {
    return button == 0 && _up;
}

bool Input::getMouseButton(int button) {
    return button == 0 && _held;
}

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
    return contains(_keysHeld, name);
}

void Input::reset() {
    _pointer = {};
    _down = _up = _held = false;
    _touches.clear();
    _keysDown.clear();
    _keysUp.clear();
    _keysHeld.clear();
    _typed.clear();
}

void Input::beginFrame() {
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
            if (t.phase != TouchPhase::Began) {
                t.phase = TouchPhase::Moved;
            }
        }
        break;
    case Type::KeyDown:
        if (!contains(_keysHeld, event.name)) {
            _keysDown.push_back(event.name);
            _keysHeld.push_back(event.name);
        }
        break;
    case Type::KeyUp:
        if (contains(_keysHeld, event.name)) {
            _keysUp.push_back(event.name);
            erase(_keysHeld, event.name);
        }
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
    case Type::Quit:
        break;
    }
}

}  // namespace engine
