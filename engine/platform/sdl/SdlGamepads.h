#pragma once
// Only the SDL backend includes this header: it names SDL types.

#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>

#include <map>
#include <string>
#include <vector>

namespace engine::platform {

// The engine key a gamepad button stands for: each face, shoulder and stick
// button has a name of its own ("pad_a", "pad_x", "pad_leftshoulder" ...), so
// a player can give jump or pause to any of them. The engine takes the south
// button ("pad_a") as "space" (a tap: jump, start, play) and Start and Back
// ("pad_start", "pad_back") as "escape" (pause, the exit question); the d-pad
// gives "left", "right", "up" and "down" for moving between menu buttons.
// nullptr for buttons the game has no use for (the guide button).
const char* gamepadKeyName(SDL_GameControllerButton button);

// Gamepads as the player's keyboard. Opens every controller SDL reports as
// added (those present at start arrive that way too), closes them when they
// go, and turns buttons and the left stick into the key presses the game
// already understands. A key stays down while any pad holds it by any means
// (d-pad and stick, two pads), so releasing one of them does not let go of a
// key another still holds; a pad unplugged mid-press releases what it held.
class SdlGamepads final {
public:
    // How far the stick must lean to press a direction, and how far back to release it.
    static constexpr Sint16 STICK_PRESS = 16384;   // half way
    static constexpr Sint16 STICK_RELEASE = 9830;  // under a third: no flicker at the edge

    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Handles controller events (added, removed, buttons, axes); false for any other event.
    bool translate(const SDL_Event& event, std::vector<InputEvent>& out);
    // Pads that have been heard from and not removed.
    int connected() const { return static_cast<int>(_pads.size()); }

private:
    // What holds a key on one pad: a button, or the stick leaning one way.
    static constexpr int STICK_SOURCE = 1000;
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::map<int, std::string> held;  // source -> key it holds
    };

    void press(SDL_JoystickID pad, int source, const std::string& key, std::vector<InputEvent>& out);
    void release(SDL_JoystickID pad, int source, std::vector<InputEvent>& out);
    void stick(SDL_JoystickID pad, bool horizontal, Sint16 value, std::vector<InputEvent>& out);
    void added(int deviceIndex);
    void removed(SDL_JoystickID pad, std::vector<InputEvent>& out);

    std::map<SDL_JoystickID, Pad> _pads;
    std::map<std::string, int> _holders;  // key -> how many sources hold it, over all pads
};

}  // namespace engine::platform
