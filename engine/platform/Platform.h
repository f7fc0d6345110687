#pragma once
// The seams between the engine and the outside world. Each is a small
// interface with a real implementation (SDL2, OpenAL) and a test or headless
// one. Nothing here names a library, so a browser backend can stand beside
// the desktop one without touching the engine or the game.

#include "engine/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

// A decoded picture: tightly packed 8-bit RGBA rows, top row first, straight alpha.
// A rectangle of a picture's pixels, x0 <= x < x1 and y0 <= y < y1, that is
// either opaque (every pixel it shows, and its neighbours, at full alpha) or
// to be blended.
struct ImagePart {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool opaque = false;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Known to have every alpha at 255: a renderer may draw it without blending.
    bool opaque = false;
    // Where a large picture with see-through areas shows, when it is worth
    // knowing: rectangles, not overlapping, that hold every pixel that is not
    // fully transparent. A renderer drawing the picture at its own size may
    // draw just these, the opaque ones without blending. Empty: draw it whole.
    std::vector<ImagePart> parts = {};
    // Where any of it shows, when known: the smallest rectangle holding every
    // pixel that is not fully transparent. A renderer may keep only that (and
    // the ring of clear pixels around it, which filtering reads) and draw the
    // rest as the nothing it is. Empty (x1 == 0): all of it.
    ImagePart shown = {};
};

// Decoded sound: interleaved signed 16-bit samples.
struct Pcm {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    float seconds() const {
        return sampleRate > 0 && channels > 0 ? float(samples.size() / size_t(channels)) / float(sampleRate) : 0.0f;
    }
};

using TextureId = std::uint32_t;  // 0 is "no texture"

// One textured, tinted, rotated rectangle, in output pixels (origin top left, y down).
struct Quad {
    TextureId texture = 0;
    // Source rectangle in texture pixels.
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    // Destination centre and size in output pixels.
    float centerX = 0, centerY = 0, width = 0, height = 0;
    // Rotation about the centre, degrees clockwise on screen.
    float angle = 0;
    bool flipX = false;
    bool flipY = false;
    Color tint;
    bool operator==(const Quad&) const = default;
};

// Draws quads in the order given. Implementations: SDL_Renderer (window or
// software surface) and a recording null renderer.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual TextureId createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureId texture) = 0;
    // Output size in pixels (the window's drawable or the offscreen surface).
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;
    // Clears the whole output to `bars`, then the viewport rectangle to `background`.
    virtual void beginFrame(Color bars, Color background, int viewX, int viewY, int viewW, int viewH) = 0;
    virtual void drawQuad(const Quad& quad) = 0;
    virtual void endFrame() = 0;
    // The last frame drawn, as an image of the output size. False if unsupported.
    virtual bool readPixels(Image& out) = 0;
    // Whether pixels are really drawn (not a counting renderer): only then are
    // pictures resampled to the density they are drawn at.
    virtual bool drawsPixels() const { return true; }
    // Bytes the live textures' pixels take (4 a pixel), and the most they took
    // at once: on a software GL or SDL's software renderer they are all in the
    // game's own memory. 0 where a renderer does not count them.
    virtual std::size_t textureBytes() const { return 0; }
    virtual std::size_t peakTextureBytes() const { return 0; }
};

// What the window and its devices report; the engine turns these into its input state.
struct InputEvent {
    enum class Type {
        PointerDown,  // primary mouse button or a touch began (x, y in output pixels)
        PointerUp,
        PointerMove,
        KeyDown,      // name: engine key name ("escape", "space", "backspace", "a" ...);
                      // gamepads send these too (south button "space", Start "escape",
                      // d-pad and left stick "left", "right", "up", "down")
        KeyUp,
        Text,         // text: typed characters (UTF-8)
        Quit,         // the window was closed
        FocusLost,
        FocusGained,
        GamepadRemoved,  // a gamepad went away; gamepads: how many are still connected
    };
    Type type = Type::PointerMove;
    float x = 0;
    float y = 0;
    bool touch = false;
    int gamepads = 0;
    std::string name;
    std::string text;
};

// How a desktop window was last laid out, to open it the same way next launch:
// the size it has when not fullscreen, in window points (not pixels).
struct WindowPlacement {
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool maximized = false;
};

// The window (or its absence): events in, frames out.
class Window {
public:
    virtual ~Window() = default;
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    virtual Renderer& renderer() = 0;
    // Whether the frame loop should pace itself (a real window) or run flat out (headless).
    virtual bool paced() const = 0;
    // Whether the window is out of sight right now, minimised to the task bar or
    // unmapped (another workspace): sound stays off, nothing is drawn and the
    // frame loop slows down meanwhile.
    virtual bool minimized() const { return false; }
    // Waits until an event arrives or `seconds` pass, whichever is first (the
    // slow loop of a window out of sight). Events stay queued for pollEvents.
    virtual void waitEvents(double seconds) { (void)seconds; }
    // Whether the window holds on to the last frame presented until told
    // otherwise, so that a frame equal to it need not be drawn again.
    virtual bool keepsLastFrame() const { return false; }
    // True once after the window's picture was lost or uncovered (shown again,
    // exposed, resized): the next frame is drawn even when nothing changed.
    virtual bool takeExposed() { return false; }
    // Which renderer draws into the window, and why it was chosen ("software",
    // "the OpenGL driver is llvmpipe, which draws on the CPU"). Empty for windows with no choice.
    struct RendererChoice {
        std::string name;
        std::string reason;
        // OpenGL whose driver draws on the CPU (asked for by name): every
        // texture lives in the game's own memory, and stretching costs nothing.
        bool softwareGl = false;
    };
    virtual RendererChoice rendererChoice() const { return {}; }
    // Whether the player has a touch screen to play on (a phone, a touch display).
    virtual bool hasTouchScreen() const { return false; }
    // The window's present layout; false for windows that have none (offscreen, headless).
    virtual bool placement(WindowPlacement& out) const {
        (void)out;
        return false;
    }
};

// Plays decoded sound. The engine keeps the authoritative play position
// itself (so headless runs behave like real ones); a device only makes noise.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    using ClipId = std::uint32_t;  // 0 is "no clip"
    using VoiceId = std::uint32_t; // 0 is "no voice"
    virtual ClipId createClip(const Pcm& pcm) = 0;
    virtual void destroyClip(ClipId clip) = 0;
    virtual VoiceId play(ClipId clip, float volume, float pitch, bool loop, float offsetSeconds) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual void setPitch(VoiceId voice, float pitch) = 0;
    virtual void stop(VoiceId voice) = 0;
    // Silences everything (window minimised, application paused) without losing state.
    virtual void setMuted(bool muted) = 0;
};

// Decoders for resources on disk.
class Decoders {
public:
    virtual ~Decoders() = default;
    virtual bool decodeImage(const std::string& path, Image& out) = 0;
    // Writes a PNG; false on failure.
    virtual bool encodePng(const std::string& path, const Image& image) = 0;
    // Renders one line of text in white on transparent, at pixelSize.
    virtual bool renderText(const std::string& text, int pixelSize, bool bold, Image& out) = 0;
    // Decodes a picture held in memory (a PNG or JPEG downloaded over HTTP).
    // False, and `out` untouched, when the bytes are not a picture.
    virtual bool decodeImageMemory(const std::string& bytes, Image& out) {
        (void)bytes;
        (void)out;
        return false;
    }
};

// One HTTP request as it goes out. The body is sent as given (already encoded).
struct HttpRequestSpec {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;
    std::string contentType;  // empty: none sent
};

// How a request ended. A transport failure (no connection, timeout, reply
// too large, not HTTP) has status 0 and a non-empty error; otherwise status
// is the server's and body its reply, whatever the status.
struct HttpResponse {
    int status = 0;
    std::string body;
    std::string error;
};

// Limits every real transport keeps, so that no server can stall or swamp the game.
struct HttpLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxReplyBytes = std::size_t(4) << 20;
    long maxRedirects = 3;
};

// Moves requests over the network without ever blocking the caller: start
// hands a request over and returns at once; poll, called once per frame,
// does what work is ready and reports the requests that finished since.
class HttpTransport {
public:
    using RequestId = std::uint64_t;  // never 0
    struct Finished {
        RequestId id = 0;
        HttpResponse response;
    };
    virtual ~HttpTransport() = default;
    // A request that cannot even start still gets an id and finishes, with an error, at a later poll.
    virtual RequestId start(const HttpRequestSpec& request) = 0;
    virtual void poll(std::vector<Finished>& finished) = 0;
    // Drops a request; it is never reported. Unknown ids are ignored.
    virtual void cancel(RequestId id) = 0;
};

// A headless audio device: accepts everything, plays nothing.
std::unique_ptr<AudioDevice> makeSilentAudioDevice();

}  // namespace engine::platform
