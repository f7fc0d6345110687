#include "engine/platform/sdl/SdlWindow.h"

#include "engine/Log.h"
#include "engine/platform/sdl/WindowPixels.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace engine::platform {

namespace {

// Lower case with the spaces taken out: "Escape" -> "escape", "Left Shift" -> "leftshift".
std::string engineKeyName(const char* sdlName) {
    std::string name;
    for (const char* c = sdlName; c != nullptr && *c != '\0'; ++c) {
        if (*c != ' ') {
            name.push_back(char(std::tolower(static_cast<unsigned char>(*c))));
        }
    }
    return name;
}

int findRenderDriver(const char* name) {
    int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// The GL_RENDERER string of the context SDL's OpenGL renderer just made current.
std::string glRendererString() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(GL_RENDERER_NAME) : nullptr;
    return name != nullptr ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

SDL_Renderer* openGl(SDL_Window* window, Uint32 pacing) {
    const int opengl = findRenderDriver("opengl");
    if (opengl < 0) {
        SDL_SetError("this SDL has no OpenGL renderer");
        return nullptr;
    }
    // Pictures are drawn back to front and never depth-tested: a window
    // without depth and stencil buffers is smaller, and a software GL can
    // then fill whole tiles of opaque pictures on its fast path.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    return SDL_CreateRenderer(window, opengl, SDL_RENDERER_ACCELERATED | pacing);
}

SDL_Renderer* openSoftware(SDL_Window* window, Uint32 pacing) {
    // The software renderer's frames go to the window as they are. Left to
    // itself SDL would hand them to an OpenGL texture every frame, which on a
    // software GL costs what drawing in software saves (the environment may
    // still ask for it).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int software = findRenderDriver("software");
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, software, SDL_RENDERER_SOFTWARE | pacing)) {
        return renderer;
    }
    // Some software setups refuse vsync; the engine paces itself anyway.
    return SDL_CreateRenderer(window, software, SDL_RENDERER_SOFTWARE);
}

const char* rendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "none";
}

// SDL_RENDER_DRIVER, when the player or the system set it.
const char* requestedRenderDriver() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return hint != nullptr && hint[0] != '\0' ? hint : nullptr;
}

// Whether the window must be made for OpenGL from the start (SDL would
// otherwise make it again, a flicker on the desktop, when the renderer opens).
bool mayUseGl(RendererKind kind) {
    switch (kind) {
    case RendererKind::Gl: return true;
    case RendererKind::Software: return false;
    case RendererKind::Auto: return requestedRenderDriver() == nullptr && hasGpuDevice();
    }
    return false;
}

SDL_Renderer* openRenderer(SDL_Window* window, const WindowOptions& options, Window::RendererChoice& choice) {
    const Uint32 pacing = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    const auto chosen = [&choice](SDL_Renderer* renderer, std::string reason) {
        choice.name = rendererName(renderer);
        choice.reason = std::move(reason);
        choice.softwareGl = choice.name == std::string("opengl") && isSoftwareGl(glRendererString());
        return renderer;
    };
    switch (options.renderer) {
    case RendererKind::Software:
        return chosen(openSoftware(window, pacing), "asked for");
    case RendererKind::Gl:
        if (SDL_Renderer* gl = openGl(window, pacing)) {
            return chosen(gl, "asked for; the OpenGL driver is " + glRendererString());
        }
        return chosen(openSoftware(window, pacing), std::string("OpenGL was asked for but could not start (SDL: ") +
                                                        SDL_GetError() + ")");
    case RendererKind::Auto:
        break;
    }
    if (const char* requested = requestedRenderDriver()) {
        // SDL's own setting picks among its drivers, as it does for any SDL program.
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, pacing)) {
            return chosen(renderer, std::string("SDL_RENDER_DRIVER=") + requested);
        }
        logLine("window: SDL_RENDER_DRIVER=%s could not draw (SDL: %s); choosing for this machine", requested,
                SDL_GetError());
    }
    if (!hasGpuDevice()) {
        return chosen(openSoftware(window, pacing), "no GPU device, so OpenGL would draw on the CPU");
    }
    SDL_Renderer* gl = openGl(window, pacing);
    if (gl == nullptr) {
        return chosen(openSoftware(window, pacing), std::string("OpenGL could not start (SDL: ") + SDL_GetError() + ")");
    }
    const std::string driver = glRendererString();
    if (!isSoftwareGl(driver)) {
        return chosen(gl, "the OpenGL driver is " + (driver.empty() ? std::string("unnamed") : driver));
    }
    // A GL that draws on the CPU spreads the same picture over every core at
    // three times the cost of SDL's own software drawing.
    SDL_DestroyRenderer(gl);
    return chosen(openSoftware(window, pacing), "the OpenGL driver is " + driver + ", which draws on the CPU");
}

}  // namespace

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer)
    : _window(window), _renderer(std::make_unique<SdlRenderer>(renderer, nullptr)) {
    SDL_StartTextInput();
    SDL_GetWindowSize(_window, &_windowedW, &_windowedH);
    // The jump is the bottom face button on every pad, whatever is printed on it
    // (Nintendo pads put their "A" on the right).
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // Pads are a bonus: without them the mouse and keyboard still play the whole game.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        _gamepads = std::make_unique<SdlGamepads>();
    } else {
        logLine("gamepad: controllers are not available (SDL: %s)", SDL_GetError());
    }
}

SdlWindow::~SdlWindow() {
    SDL_StopTextInput();
    if (_gamepads) {
        _gamepads.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // The renderer and its textures go before the window they draw into.
    _renderer.reset();
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last window out also closes what video brought up behind the scenes
    // (the session bus connection, for one). Nothing else of ours needs SDL started.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

std::unique_ptr<SdlWindow> SdlWindow::create(const WindowOptions& options, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error != nullptr) {
            *error = message;
        }
        return std::unique_ptr<SdlWindow>();
    };
    // Windows scales windows that do not say they know about DPI; say so, per monitor.
    // (X11, Wayland and macOS go by SDL_WINDOW_ALLOW_HIGHDPI below.)
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("no display found (SDL: ") + SDL_GetError() +
                    "); run with --headless to play without a window");
    }
    // With no display SDL falls back to drivers that show nothing. Those are
    // for tests that ask for them by name, never a window for the player.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        (requested == nullptr || SDL_strcasestr(requested, driver) == nullptr)) {
        std::string message = std::string("no display found (SDL: only the ") + driver +
                              " video driver is available); run with --headless to play without a window";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(message);
    }
    // Batching is only on by default when SDL picks the driver; we pick it ourselves.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (mayUseGl(options.renderer)) {
        flags |= SDL_WINDOW_OPENGL;
    }
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (options.maximized) {
        flags |= SDL_WINDOW_MAXIMIZED;
    }
    int width = options.width > 0 ? options.width : WindowOptions{}.width;
    int height = options.height > 0 ? options.height : WindowOptions{}.height;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, flags);
    if (window == nullptr) {
        std::string message = std::string("could not open a window (SDL: ") + SDL_GetError() +
                              "); run with --headless to play without a window";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(message);
    }
    if (!options.iconFile.empty()) {
        // Window managers show the desktop entry's icon when they find it; this is for those that do not.
        if (SDL_Surface* icon = IMG_Load(options.iconFile.c_str())) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        } else {
            logLine("window: no icon (%s)", IMG_GetError());
        }
    }
    Window::RendererChoice choice;
    SDL_Renderer* renderer = openRenderer(window, options, choice);
    if (renderer == nullptr) {
        std::string message = std::string("could not draw into the window (SDL: ") + SDL_GetError() +
                              "); run with --headless to play without a window";
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(message);
    }
    auto made = std::make_unique<SdlWindow>(window, renderer);
    made->_choice = std::move(choice);
    if (options.fullscreen || options.maximized) {
        // Fullscreen or maximised from the start: the size to return to is the one asked for.
        made->_windowedW = width;
        made->_windowedH = height;
    }
    return made;
}

void SdlWindow::pollEvents(std::vector<InputEvent>& out) {
    _quitReported = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        translate(event, out);
    }
}

void SdlWindow::waitEvents(double seconds) {
    const int ms = int(std::clamp(seconds * 1000.0, 0.0, 1000.0));
    // Returns at the first event (a click, the window shown again) without taking it.
    SDL_WaitEventTimeout(nullptr, ms);
}

bool SdlWindow::takeExposed() {
    const bool exposed = _exposed;
    _exposed = false;
    return exposed;
}

void SdlWindow::pointer(InputEvent::Type type, float windowX, float windowY, std::vector<InputEvent>& out) const {
    // Mouse positions come in window points; on a high-DPI screen the output has more pixels than that.
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    const Vec2 p = windowPointToOutput(windowX, windowY, windowW, windowH, _renderer->outputWidth(),
                                       _renderer->outputHeight());
    InputEvent e;
    e.type = type;
    e.x = p.x;
    e.y = p.y;
    out.push_back(e);
}

void SdlWindow::setActive(bool active, std::vector<InputEvent>& out) {
    if (active == _active) {
        return;
    }
    _active = active;
    InputEvent e;
    e.type = active ? InputEvent::Type::FocusGained : InputEvent::Type::FocusLost;
    out.push_back(e);
}

// A touch screen that points where it is touched; a touchpad moves the pointer
// as a mouse does and is no touch screen.
bool SdlWindow::hasTouchScreen() const {
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
        if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) {
            return true;
        }
    }
    return false;
}

bool SdlWindow::placement(WindowPlacement& out) const {
    out.width = _windowedW;
    out.height = _windowedH;
    const Uint32 flags = SDL_GetWindowFlags(_window);
    out.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    // A fullscreen window keeps its maximised flag underneath on some desktops; it is
    // remembered as such, so leaving fullscreen next launch comes back maximised.
    out.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    return _windowedW > 0 && _windowedH > 0;
}

void SdlWindow::rememberWindowedSize() {
    // Fullscreen and maximised sizes belong to the screen, not to the window the player chose.
    const Uint32 flags = SDL_GetWindowFlags(_window);
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if (w > 0 && h > 0) {
        _windowedW = w;
        _windowedH = h;
    }
}

void SdlWindow::toggleFullscreen() {
    bool fullscreen = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(_window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        logLine("window: could not change fullscreen (SDL: %s)", SDL_GetError());
    }
}

void SdlWindow::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    if (_gamepads && _gamepads->translate(event, out)) {
        return;
    }
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; SDL's mouse copies of them would count twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        pointer(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                float(event.button.x), float(event.button.y), out);
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        pointer(InputEvent::Type::PointerMove, float(event.motion.x), float(event.motion.y), out);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        InputEvent e;
        e.type = event.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                 : event.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                              : InputEvent::Type::PointerMove;
        e.x = event.tfinger.x * float(_renderer->outputWidth());
        e.y = event.tfinger.y * float(_renderer->outputHeight());
        e.touch = true;
        out.push_back(e);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_Keycode key = event.key.keysym.sym;
        bool down = event.type == SDL_KEYDOWN;
        if (down && event.key.repeat != 0) {
            return;
        }
        if (!down && key == _swallowUp) {
            _swallowUp = SDLK_UNKNOWN;
            return;
        }
        bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
        if (down && (key == SDLK_F11 || (enter && (event.key.keysym.mod & KMOD_ALT) != 0))) {
            toggleFullscreen();
            _swallowUp = key;
            return;
        }
        std::string name = engineKeyName(SDL_GetKeyName(key));
        if (name.empty()) {
            return;
        }
        InputEvent e;
        e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        e.name = std::move(name);
        out.push_back(std::move(e));
        return;
    }
    case SDL_TEXTINPUT: {
        InputEvent e;
        e.type = InputEvent::Type::Text;
        e.text = event.text.text;
        out.push_back(std::move(e));
        return;
    }
    case SDL_QUIT:
        // Closing the only window also sends SDL_QUIT; report the two as one.
        if (!_quitReported) {
            _quitReported = true;
            InputEvent e;
            e.type = InputEvent::Type::Quit;
            out.push_back(e);
        }
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (!_quitReported) {
                _quitReported = true;
                InputEvent e;
                e.type = InputEvent::Type::Quit;
                out.push_back(e);
            }
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            rememberWindowedSize();
            _exposed = true;
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            _exposed = true;
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            _minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // Coming back from the task bar means the player is back, whether or not focus follows.
            _minimized = false;
            _focused = true;
            _exposed = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            // Unmapped (another workspace, a desktop that hides windows): out of sight as if minimised.
            _hidden = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            _hidden = false;
            _exposed = true;
            break;
        default:
            return;
        }
        setActive(_focused && !_minimized && !_hidden, out);
        return;
    default:
        return;
    }
}

bool isSoftwareGl(const std::string& glRenderer) {
    std::string name;
    for (const char c : glRenderer) {
        name.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    for (const char* cpu : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast", "gdi generic",
                            "microsoft basic render"}) {
        if (name.find(cpu) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool hasGpuDevice(const std::string& devRoot) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::path(devRoot) / "nvidiactl", ec)) {
        return true;
    }
    for (fs::directory_iterator it(fs::path(devRoot) / "dri", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string node = it->path().filename().string();
        if (node.rfind("card", 0) == 0 || node.rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<Window> createDesktopWindow(const WindowOptions& options, std::string* error) {
    return SdlWindow::create(options, error);
}

}  // namespace engine::platform
