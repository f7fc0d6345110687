#include "engine/platform/Backends.h"
#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>

namespace engine::platform {

namespace {

// Draws with SDL's software renderer into memory: the pixels a window would
// show, for screenshots in tests, with no display and no video subsystem.
class SdlOffscreenWindow final : public Window {
public:
    SdlOffscreenWindow(SDL_Renderer* renderer, SDL_Surface* surface) : _renderer(renderer, surface) {}

    void pollEvents(std::vector<InputEvent>&) override {}
    Renderer& renderer() override { return _renderer; }
    bool paced() const override { return false; }

private:
    SdlRenderer _renderer;
};

}  // namespace

std::unique_ptr<Window> createOffscreenWindow(int width, int height, std::string* error) {
    auto fail = [error](const char* what) {
        if (error != nullptr) {
            *error = std::string(what) + " (SDL: " + SDL_GetError() + ")";
        }
        return std::unique_ptr<Window>();
    };
    if (width <= 0 || height <= 0) {
        if (error != nullptr) {
            *error = "offscreen window of " + std::to_string(width) + "x" + std::to_string(height) + " has no pixels";
        }
        return nullptr;
    }
    // Nothing but SDL's core is needed to draw into memory.
    if (SDL_Init(0) != 0) {
        return fail("could not start SDL");
    }
    // The same layout as a typical window surface, so blending rounds the same way.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return fail("could not make an offscreen surface");
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SDL_FreeSurface(surface);
        return fail("could not make an offscreen renderer");
    }
    return std::make_unique<SdlOffscreenWindow>(renderer, surface);
}

}  // namespace engine::platform
