// The system clipboard and the system's URL opener, through SDL. Both need
// SDL's video subsystem, which a desktop window starts; without it they say
// so once in the log and report failure.

#include "engine/platform/Services.h"

#include "engine/Log.h"

#include <SDL.h>

namespace engine::platform {

namespace {

bool videoRunning(const char* what) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    logLine("%s: no desktop session to hand it to", what);
    return false;
}

class SdlClipboard final : public Clipboard {
public:
    bool setText(const std::string& text) override {
        if (!videoRunning("clipboard")) {
            return false;
        }
        if (SDL_SetClipboardText(text.c_str()) != 0) {
            logLine("clipboard: %s", SDL_GetError());
            return false;
        }
        return true;
    }
};

class SdlUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override {
        // Only web addresses go to the system; anything else could start a program.
        if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
            logLine("url opener: refused \"%s\" (not a web address)", url.c_str());
            return false;
        }
        if (!videoRunning("url opener")) {
            return false;
        }
        if (SDL_OpenURL(url.c_str()) != 0) {
            logLine("url opener: %s", SDL_GetError());
            return false;
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<Clipboard> createSdlClipboard() { return std::make_unique<SdlClipboard>(); }
std::unique_ptr<UrlOpener> createSdlUrlOpener() { return std::make_unique<SdlUrlOpener>(); }

}  // namespace engine::platform
