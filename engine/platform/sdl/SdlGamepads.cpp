#include "engine/platform/sdl/SdlGamepads.h"

#include "engine/Log.h"

namespace engine::platform {

namespace {

InputEvent keyEvent(InputEvent::Type type, const std::string& name) {
    InputEvent e;
    e.type = type;
    e.name = name;
    return e;
}

// Stick directions as sources: horizontal left/right, vertical up/down.
enum StickWay { STICK_LEFT, STICK_RIGHT, STICK_UP, STICK_DOWN };

}  // namespace

const char* gamepadKeyName(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "pad_a";
    case SDL_CONTROLLER_BUTTON_B: return "pad_b";
    case SDL_CONTROLLER_BUTTON_X: return "pad_x";
    case SDL_CONTROLLER_BUTTON_Y: return "pad_y";
    case SDL_CONTROLLER_BUTTON_START: return "pad_start";
    case SDL_CONTROLLER_BUTTON_BACK: return "pad_back";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "pad_leftshoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "pad_rightshoulder";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "pad_leftstick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "pad_rightstick";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "right";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "down";
    default: return nullptr;
    }
}

SdlGamepads::~SdlGamepads() {
    for (auto& [id, pad] : _pads) {
        if (pad.controller != nullptr) {
            SDL_GameControllerClose(pad.controller);
        }
    }
}

void SdlGamepads::press(SDL_JoystickID pad, int source, const std::string& key, std::vector<InputEvent>& out) {
    // Creates the entry if the pad is not known yet, with a null controller; this is why the
    // destructor and removed check for null before closing.
    Pad& p = _pads[pad];
    // A leaning stick calls this on every motion event past the mark; only the first may count, or
    // the count would never get back to zero.
    if (p.held.count(source) != 0) {
        return;
    }
    p.held[source] = key;
    if (_holders[key]++ == 0) {
        out.push_back(keyEvent(InputEvent::Type::KeyDown, key));
    }
}

void SdlGamepads::release(SDL_JoystickID pad, int source, std::vector<InputEvent>& out) {
    auto padIt = _pads.find(pad);
    if (padIt == _pads.end()) {
        return;
    }
    auto heldIt = padIt->second.held.find(source);
    if (heldIt == padIt->second.held.end()) {
        return;
    }
    // Copied because the erase below destroys the stored string.
    const std::string key = heldIt->second;
    padIt->second.held.erase(heldIt);
    auto count = _holders.find(key);
    // With the d-pad and the stick both holding "left" the count is 2: the first release makes it
    // 1 and sends nothing, the second makes it 0 and sends KeyUp.
    if (count != _holders.end() && --count->second <= 0) {
        _holders.erase(count);
        out.push_back(keyEvent(InputEvent::Type::KeyUp, key));
    }
}

void SdlGamepads::stick(SDL_JoystickID pad, bool horizontal, Sint16 value, std::vector<InputEvent>& out) {
    // Stick sources run from 1000 to 1003, clear of the small SDL button numbers that share the
    // held map.
    const int negative = STICK_SOURCE + (horizontal ? STICK_LEFT : STICK_UP);
    const int positive = STICK_SOURCE + (horizontal ? STICK_RIGHT : STICK_DOWN);
    const char* negativeKey = horizontal ? "left" : "up";
    const char* positiveKey = horizontal ? "right" : "down";
    // Press past the outer mark, let go inside the inner one; in between nothing changes.
    const int v = value;
    if (v <= -STICK_PRESS) {
        // The opposite way goes first, so a stick flung from left to right within one event gives
        // KeyUp "left" before KeyDown "right".
        release(pad, positive, out);
        press(pad, negative, negativeKey, out);
    } else if (v >= STICK_PRESS) {
        release(pad, negative, out);
        press(pad, positive, positiveKey, out);
    } else {
        // At -12000 a held "left" stays held while "right" is let go; at 0 both are.
        if (v > -STICK_RELEASE) {
            release(pad, negative, out);
        }
        if (v < STICK_RELEASE) {
            release(pad, positive, out);
        }
    }
}

void SdlGamepads::added(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    // The device index can shift as pads come and go, so entries are keyed by the instance id,
    // which later events carry.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A pad present at start can be reported twice (once by the initial scan, once by the hot-plug watcher).
    if (id < 0 || _pads.count(id) != 0) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        logLine("gamepad: could not open %s (SDL: %s)", SDL_GameControllerNameForIndex(deviceIndex), SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    logLine("gamepad: %s connected", name != nullptr ? name : "a controller");
    _pads[id].controller = controller;
}

void SdlGamepads::removed(SDL_JoystickID pad, std::vector<InputEvent>& out) {
    auto it = _pads.find(pad);
    if (it == _pads.end()) {
        return;
    }
    // Collected first, since release erases from the map being walked.
    std::vector<int> sources;
    for (const auto& [source, key] : it->second.held) {
        sources.push_back(source);
    }
    for (int source : sources) {
        release(pad, source, out);
    }
    if (it->second.controller != nullptr) {
        const char* name = SDL_GameControllerName(it->second.controller);
        logLine("gamepad: %s disconnected", name != nullptr ? name : "a controller");
        SDL_GameControllerClose(it->second.controller);
    }
    _pads.erase(it);
    InputEvent gone;
    gone.type = InputEvent::Type::GamepadRemoved;
    // Counted after the erase, so with two pads, unplugging one reports 1. The KeyUp events are
    // already in out by then.
    gone.gamepads = connected();
    out.push_back(gone);
}

bool SdlGamepads::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For this event alone, which is a device index; in the others it is the instance id.
        added(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        removed(event.cdevice.which, out);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const auto button = static_cast<SDL_GameControllerButton>(event.cbutton.button);
        const char* key = gamepadKeyName(button);
        // A button without a key still counts as handled, as do the right stick and the triggers
        // below.
        if (key == nullptr) {
            return true;
        }
        if (event.type == SDL_CONTROLLERBUTTONDOWN) {
            press(event.cbutton.which, int(button), key, out);
        } else {
            release(event.cbutton.which, int(button), out);
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            stick(event.caxis.which, event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX, event.caxis.value, out);
        }
        return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE:
        return true;
    default:
        return false;
    }
}

}  // namespace engine::platform
