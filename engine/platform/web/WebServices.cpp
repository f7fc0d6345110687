// The system clipboard and URL opener in the browser. The services
// installation asks for "the system's" clipboard and opener through the two
// functions the desktop's SDL backend defines; the browser build defines the
// same two here, on the page's clipboard and window.open.

#include "engine/platform/Services.h"

#include "engine/Log.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, sb_copy_text, (const char* text), {
    try {
        if (!navigator.clipboard) return 0;
        navigator.clipboard.writeText(UTF8ToString(text)).catch(function() {});
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, sb_open_url, (const char* url), {
    try {
        return window.open(UTF8ToString(url), '_blank', 'noopener') !== undefined ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace engine::platform {

namespace {

class PageClipboard final : public Clipboard {
public:
    bool setText(const std::string& text) override {
        if (sb_copy_text(text.c_str()) == 0) {
            logLine("clipboard: this page may not use the clipboard");
            return false;
        }
        return true;
    }
};

class PageUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override {
        // Only web addresses leave the game; anything else could be a script.
        if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
            logLine("url opener: refused \"%s\" (not a web address)", url.c_str());
            return false;
        }
        if (sb_open_url(url.c_str()) == 0) {
            logLine("url opener: the browser did not open %s", url.c_str());
            return false;
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<Clipboard> createSdlClipboard() { return std::make_unique<PageClipboard>(); }
std::unique_ptr<UrlOpener> createSdlUrlOpener() { return std::make_unique<PageUrlOpener>(); }

}  // namespace engine::platform
