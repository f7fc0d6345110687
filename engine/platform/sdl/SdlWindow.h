#pragma once
// Only the SDL backend includes this header: it names SDL types.

#include "engine/platform/Backends.h"
#include "engine/platform/sdl/SdlGamepads.h"
#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

// The game's window on the desktop. Turns SDL's events into the engine's
// (pointer positions in output pixels, keys by engine name, touches as
// pointers, gamepads as keys) and keeps the fullscreen toggle (F11,
// Alt+Enter) to itself. It draws at the display's own pixel density and
// remembers its windowed size, so the launcher can open it the same way again.
class SdlWindow final : public Window {
public:
    // Use create(); the constructor only takes over what create() opened.
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    static std::unique_ptr<SdlWindow> create(const WindowOptions& options, std::string* error);

    void pollEvents(std::vector<InputEvent>& out) override;
    Renderer& renderer() override { return *_renderer; }
    bool paced() const override { return true; }
    bool minimized() const override { return _minimized || _hidden; }
    void waitEvents(double seconds) override;
    bool keepsLastFrame() const override { return true; }
    bool takeExposed() override;
    RendererChoice rendererChoice() const override { return _choice; }
    bool placement(WindowPlacement& out) const override;
    bool hasTouchScreen() const override;

private:
    // One SDL event into zero or one engine events.
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);
    void toggleFullscreen();
    void rememberWindowedSize();
    void pointer(InputEvent::Type type, float windowX, float windowY, std::vector<InputEvent>& out) const;
    void setActive(bool active, std::vector<InputEvent>& out);

    SDL_Window* _window = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
    // Null when SDL's game-controller support could not start: the game plays on without pads.
    std::unique_ptr<SdlGamepads> _gamepads;
    // The size to come back to after fullscreen or a maximised spell, in window points.
    int _windowedW = 0;
    int _windowedH = 0;
    bool _focused = true;
    bool _minimized = false;
    bool _hidden = false;   // unmapped: SDL_WINDOWEVENT_HIDDEN until SDL_WINDOWEVENT_SHOWN
    bool _exposed = false;  // the picture on the screen was lost or uncovered since the last frame
    RendererChoice _choice;
    bool _active = true;
    bool _quitReported = false;
    // The Return or F11 release that ends a fullscreen toggle is not a key press either.
    SDL_Keycode _swallowUp = SDLK_UNKNOWN;
};

}  // namespace engine::platform
