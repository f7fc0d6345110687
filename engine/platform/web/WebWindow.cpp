// The page's canvas as the game's window. GLFW makes the WebGL context and
// reports keys and typed characters; the mouse and touch come straight from
// emscripten's html5 events, so a touch is a touch (GLFW would turn it into a
// mouse click without a position). Events are queued as they arrive and handed
// over at the start of the next frame, as SDL's queue does on the desktop.

#include "engine/Log.h"
#include "engine/platform/web/WebBackends.h"
#include "engine/platform/web/WebGlRenderer.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <emscripten/em_asm.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

namespace {

// A CSS selector, the form in which emscripten's html5 functions take their target.
constexpr const char* CANVAS = "#canvas";

// The engine's key names, as the desktop spells them ("escape", "space", "a" ...).
std::string keyName(int key) {
    // GLFW numbers the letters and the digits consecutively, so the distance from the first one
    // gives the character. Letters come out in lower case whether or not shift is held.
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
        return std::string(1, char('a' + (key - GLFW_KEY_A)));
    }
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) {
        return std::string(1, char('0' + (key - GLFW_KEY_0)));
    }
    switch (key) {
    case GLFW_KEY_ESCAPE: return "escape";
    case GLFW_KEY_SPACE: return "space";
    case GLFW_KEY_BACKSPACE: return "backspace";
    case GLFW_KEY_ENTER: return "return";
    case GLFW_KEY_KP_ENTER: return "keypadenter";
    case GLFW_KEY_TAB: return "tab";
    case GLFW_KEY_DELETE: return "delete";
    case GLFW_KEY_LEFT: return "left";
    case GLFW_KEY_RIGHT: return "right";
    case GLFW_KEY_UP: return "up";
    case GLFW_KEY_DOWN: return "down";
    case GLFW_KEY_LEFT_SHIFT: return "leftshift";
    case GLFW_KEY_RIGHT_SHIFT: return "rightshift";
    case GLFW_KEY_LEFT_CONTROL: return "leftctrl";
    case GLFW_KEY_RIGHT_CONTROL: return "rightctrl";
    // An empty name tells onKey to drop the key.
    default: return {};
    }
}

// Encodes one code point as one to four bytes: the lead byte shows the length, and the others
// carry six bits each. U+20AC becomes E2 82 AC. Values from 0x110000 up lie outside Unicode and
// give an empty string.
std::string utf8(unsigned int codepoint) {
    std::string out;
    if (codepoint < 0x80) {
        out += char(codepoint);
    } else if (codepoint < 0x800) {
        out += char(0xC0 | (codepoint >> 6));
        out += char(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        out += char(0xE0 | (codepoint >> 12));
        out += char(0x80 | ((codepoint >> 6) & 0x3F));
        out += char(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x110000) {
        out += char(0xF0 | (codepoint >> 18));
        out += char(0x80 | ((codepoint >> 12) & 0x3F));
        out += char(0x80 | ((codepoint >> 6) & 0x3F));
        out += char(0x80 | (codepoint & 0x3F));
    }
    return out;
}

class WebWindow final : public Window {
public:
    WebWindow(GLFWwindow* window) : _window(window) {
        glfwSetWindowUserPointer(_window, this);
        glfwSetKeyCallback(_window, &WebWindow::onKey);
        glfwSetCharCallback(_window, &WebWindow::onChar);
        emscripten_set_mousedown_callback(CANVAS, this, EM_TRUE, &WebWindow::onMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &WebWindow::onMouse);
        emscripten_set_mousemove_callback(CANVAS, this, EM_TRUE, &WebWindow::onMouse);
        emscripten_set_touchstart_callback(CANVAS, this, EM_TRUE, &WebWindow::onTouch);
        emscripten_set_touchend_callback(CANVAS, this, EM_TRUE, &WebWindow::onTouch);
        emscripten_set_touchmove_callback(CANVAS, this, EM_TRUE, &WebWindow::onTouch);
        emscripten_set_touchcancel_callback(CANVAS, this, EM_TRUE, &WebWindow::onTouch);
        emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebWindow::onVisibility);
        _renderer = std::make_unique<WebGlRenderer>();
        followPageSize();
        _open = this;
    }

    ~WebWindow() override {
        if (_open == this) {
            _open = nullptr;
        }
        emscripten_html5_remove_all_event_listeners();
        _renderer.reset();
        glfwDestroyWindow(_window);
        glfwTerminate();
    }

    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    bool ready() const { return _renderer->ready(); }

    // Appends to the caller's list without clearing it. The size is refreshed first, so the coming
    // frame is drawn at the canvas's current size; queued pointer events were already converted
    // with the size known when they arrived.
    void pollEvents(std::vector<InputEvent>& out) override {
        followPageSize();
        for (auto& e : _queue) {
            out.push_back(std::move(e));
        }
        _queue.clear();
    }

    Renderer& renderer() override { return *_renderer; }
    bool paced() const override { return true; }
    bool minimized() const override { return _hidden || _covered; }
    bool hasTouchScreen() const override {
        return EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 || 'ontouchstart' in window ? 1 : 0; }) != 0;
    }

    // The page laid something over the game (the hint to turn the phone): the
    // game sees it as the tab going out of sight, and back.
    static void setCovered(bool covered) {
        WebWindow* self = _open;
        if (self == nullptr || covered == self->_covered) {
            return;
        }
        const bool wasAway = self->_hidden || self->_covered;
        self->_covered = covered;
        const bool away = self->_hidden || self->_covered;
        if (away != wasAway) {
            InputEvent e;
            e.type = away ? InputEvent::Type::FocusLost : InputEvent::Type::FocusGained;
            self->_queue.push_back(e);
        }
    }

private:
    // The drawing buffer matches the canvas's size on the page in device pixels,
    // so the picture is sharp on any screen.
    void followPageSize() {
        double cssW = 0;
        double cssH = 0;
        emscripten_get_element_css_size(CANVAS, &cssW, &cssH);
        const double ratio = emscripten_get_device_pixel_ratio();
        // A canvas 640 CSS pixels wide at a ratio of 1.5 gets a buffer 960 wide. A collapsed
        // canvas still gets one pixel.
        const int w = std::max(1, int(std::lround(cssW * ratio)));
        const int h = std::max(1, int(std::lround(cssH * ratio)));
        int curW = 0;
        int curH = 0;
        emscripten_get_canvas_element_size(CANVAS, &curW, &curH);
        // Setting a canvas's size wipes its contents even when the numbers are the same, so it is
        // done only on a change.
        if (w != curW || h != curH) {
            emscripten_set_canvas_element_size(CANVAS, w, h);
        }
        // pointer() divides by these, so a canvas without a layout size falls back to the buffer
        // size instead of 0.
        _cssWidth = cssW > 0 ? cssW : double(w);
        _cssHeight = cssH > 0 ? cssH : double(h);
        _renderer->setOutputSize(w, h);
    }

    // Page coordinates (CSS pixels on the canvas) to output pixels.
    void pointer(InputEvent::Type type, double x, double y, bool touch) {
        InputEvent e;
        e.type = type;
        // On a canvas 400 CSS pixels wide with an 800 pixel buffer, x = 100 becomes 200. This
        // relies on followPageSize having stored both sizes together.
        e.x = float(x * double(_renderer->outputWidth()) / _cssWidth);
        e.y = float(y * double(_renderer->outputHeight()) / _cssHeight);
        e.touch = touch;
        _queue.push_back(e);
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* user) {
        auto* self = static_cast<WebWindow*>(user);
        // Moves are let through whatever the button field says, since no button changes during a
        // move.
        if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) {
            return EM_FALSE;  // the primary button only, as on the desktop
        }
        if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
            // A release outside the canvas still ends the press that began on it.
            if (!self->_mouseHeld) {
                return EM_FALSE;
            }
            self->_mouseHeld = false;
        } else if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            self->_mouseHeld = true;
        }
        const InputEvent::Type kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::Type::PointerDown
                                      : type == EMSCRIPTEN_EVENT_MOUSEUP ? InputEvent::Type::PointerUp
                                                                         : InputEvent::Type::PointerMove;
        self->pointer(kind, double(event->targetX), double(event->targetY), false);
        // EM_TRUE stops the browser's default action for the press or release; moves keep theirs.
        return type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_FALSE : EM_TRUE;
    }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* user) {
        auto* self = static_cast<WebWindow*>(user);
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& t = event->touches[i];
            // The list holds the fingers involved in the event, including ones that did not
            // change. Passing those on would repeat presses or release a finger that is still
            // down.
            if (!t.isChanged) {
                continue;
            }
            // A cancelled touch falls through to PointerUp, so a press the browser interrupts does
            // not stay held.
            const InputEvent::Type kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? InputEvent::Type::PointerDown
                                          : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? InputEvent::Type::PointerMove
                                                                               : InputEvent::Type::PointerUp;
            self->pointer(kind, double(t.targetX), double(t.targetY), true);
        }
        // Taken: the browser then sends no imitation mouse clicks after the touch.
        return EM_TRUE;
    }

    static void onKey(GLFWwindow* window, int key, int, int action, int) {
        auto* self = static_cast<WebWindow*>(glfwGetWindowUserPointer(window));
        // Repeats are dropped, so holding a key gives one KeyDown and later one KeyUp.
        if (self == nullptr || action == GLFW_REPEAT) {
            return;
        }
        std::string name = keyName(key);
        if (name.empty()) {
            return;
        }
        InputEvent e;
        e.type = action == GLFW_PRESS ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        e.name = std::move(name);
        self->_queue.push_back(std::move(e));
    }

    // Typed text arrives separately from onKey, so pressing a letter can queue both a KeyDown and
    // a Text event. Control characters are left out here; backspace, for instance, is reported by
    // onKey under its name.
    static void onChar(GLFWwindow* window, unsigned int codepoint) {
        auto* self = static_cast<WebWindow*>(glfwGetWindowUserPointer(window));
        if (self == nullptr || codepoint < 0x20 || codepoint == 0x7F) {
            return;
        }
        InputEvent e;
        e.type = InputEvent::Type::Text;
        e.text = utf8(codepoint);
        self->_queue.push_back(std::move(e));
    }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
        auto* self = static_cast<WebWindow*>(user);
        const bool hidden = event->hidden != 0;
        if (hidden == self->_hidden) {
            return EM_FALSE;
        }
        const bool wasAway = self->_hidden || self->_covered;
        self->_hidden = hidden;
        if ((self->_hidden || self->_covered) != wasAway) {
            InputEvent e;
            e.type = hidden ? InputEvent::Type::FocusLost : InputEvent::Type::FocusGained;
            self->_queue.push_back(e);
        }
        return EM_FALSE;
    }

    GLFWwindow* _window = nullptr;
    std::unique_ptr<WebGlRenderer> _renderer;
    std::vector<InputEvent> _queue;
    double _cssWidth = 1;
    double _cssHeight = 1;
    bool _mouseHeld = false;
    bool _hidden = false;
    bool _covered = false;
    static inline WebWindow* _open = nullptr;
};

}  // namespace

void setWebPageCovered(bool covered) { WebWindow::setCovered(covered); }

// Returns null on failure and writes the reason to error, which may itself be null. On success the
// returned window is responsible for shutting GLFW down.
std::unique_ptr<Window> createWebWindow(std::string* error) {
    const auto fail = [error](const char* why) -> std::unique_ptr<Window> {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    };
    if (glfwInit() != GLFW_TRUE) {
        return fail("the page's window could not start (GLFW)");
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    // Without an alpha channel the page behind the canvas cannot show through. Depth and stencil
    // are not needed, because quads simply cover one another in drawing order.
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    double cssW = 0;
    double cssH = 0;
    emscripten_get_element_css_size(CANVAS, &cssW, &cssH);
    // This size is provisional, in CSS pixels; the WebWindow constructor then sets the buffer to
    // device pixels.
    GLFWwindow* window = glfwCreateWindow(std::max(1, int(cssW)), std::max(1, int(cssH)), "Skellow Brumb", nullptr,
                                          nullptr);
    if (window == nullptr) {
        // No WebWindow exists yet to clean up, so GLFW has to be stopped by hand here.
        glfwTerminate();
        return fail("this browser has no WebGL, so the game cannot draw");
    }
    // Must come before WebWindow is built, whose renderer compiles its shaders in the constructor.
    glfwMakeContextCurrent(window);
    auto web = std::make_unique<WebWindow>(window);
    // Returning here destroys web, and its destructor closes the window and stops GLFW. Calling
    // glfwTerminate as in the branch above would do it twice.
    if (!web->ready()) {
        return fail("the game's shaders do not build in this browser");
    }
    return web;
}

}  // namespace engine::platform
