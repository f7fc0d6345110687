#pragma once
// Where the engine gets its windows, decoders and sound devices from. The
// desktop build has three kinds of window: a real one (SDL2), an offscreen one
// that draws the same pixels into memory (screenshots in tests, no display
// needed) and a headless one that draws nothing at all. None of this names a
// library: SDL and OpenAL stay inside the .cpp files behind these functions.

#include "engine/platform/Platform.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine::platform {

// Which of SDL's renderers draws into a window. Auto keeps OpenGL where a GPU
// draws it and takes SDL's software renderer where the GL driver itself draws
// on the CPU (llvmpipe, softpipe, SwiftShader: virtual machines, remote
// desktops, minimal installs), which then costs a third of the CPU for the
// same picture. SDL_RENDER_DRIVER in the environment, when set, is honoured by Auto.
enum class RendererKind { Auto, Gl, Software };

struct WindowOptions {
    std::string title = "Skellow Brumb";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool maximized = false;  // opens maximised (the size above is the one to restore to)
    bool vsync = true;
    std::string iconFile;  // a PNG for the title bar and task switcher; none when empty or unreadable
    RendererKind renderer = RendererKind::Auto;
};

// Whether an OpenGL renderer string (GL_RENDERER) names a driver that draws on
// the CPU: "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "SwiftShader ...",
// "Software Rasterizer", Windows' "GDI Generic".
bool isSoftwareGl(const std::string& glRenderer);

// Whether this machine shows a GPU device to programs (a DRM node under
// devRoot/dri, or NVIDIA's own nodes). Without one no GL driver can be anything
// but a software one.
bool hasGpuDevice(const std::string& devRoot = "/dev");

// A resizable, high-DPI aware window with an SDL_Renderer chosen as
// options.renderer says (rendererChoice() tells which and why). F11 and
// Alt+Enter toggle desktop fullscreen inside the window and are not reported. Returns nullptr and a message for the player in
// *error (when error is not null) if there is no display.
std::unique_ptr<Window> createDesktopWindow(const WindowOptions& options, std::string* error);

// SDL's software renderer drawing into memory of width x height pixels: the
// same pixels a window would show, with no display. Never paced, never
// reports events. Returns nullptr and a message in *error on failure.
std::unique_ptr<Window> createOffscreenWindow(int width, int height, std::string* error);

// No pixels at all: a NullRenderer that counts what it is asked to draw, no
// events, not paced. Sizes below 1 become 1.
std::unique_ptr<Window> createHeadlessWindow(int width, int height);

// An OpenAL Soft device. If no device can be opened, logs one line and returns
// nullptr: the caller then plays through makeSilentAudioDevice().
std::unique_ptr<AudioDevice> createOpenAlDevice();

// PNG decoding and encoding (SDL2_image) and text (SDL2_ttf, DejaVu Sans and
// DejaVu Sans Bold from the system's fonts-dejavu-core).
// decodeImage is silent on failure (the caller names the resource in its own
// log line); renderText logs once per font that cannot be opened. Empty text
// renders as true with an image of width 0 and the font's line height.
std::unique_ptr<Decoders> createSdlDecoders();

// HTTP and HTTPS through libcurl's multi interface: certificates verified,
// at most limits.maxRedirects redirects for a GET and none for a POST (its
// 3xx answer is a failure), only http and https, replies larger
// than limits.maxReplyBytes abandoned with an error.
std::unique_ptr<HttpTransport> createCurlTransport(const HttpLimits& limits = {});
// Requests handed to libcurl transports since the program started, whether or
// not they got anywhere: what a player's firewall would have been asked about.
std::uint64_t curlRequestsStarted();

}  // namespace engine::platform
