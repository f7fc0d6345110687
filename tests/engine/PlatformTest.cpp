// The desktop platform: offscreen pictures, decoders, the desktop window's
// events (through SDL's dummy video driver) and the sound devices. Everything
// here runs with no display and no sound card.

#include "engine/platform/Backends.h"
#include "engine/platform/Headless.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace engine::platform {
namespace {

// Exercises the platform backends through their interfaces: renderers, window events, decoders and
// sound devices. The drawing tests share one path: create a window, begin a frame with a viewport,
// draw quads, end the frame, read the pixels back and compare chosen ones through near(). The
// event tests push SDL events into SDL's queue and compare what pollEvents() makes of them. Tints,
// orientations and events are tables of named rows, so a new case is a new row. SDL and OpenAL
// Soft pick their drivers from environment variables, which have to be set before the window or
// device is created.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

std::string describe(Rgb c) {
    // Room for the longest result: three ints of 11 characters, 6 of punctuation and the closing
    // zero make exactly 40.
    char text[40];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

Rgb pixelAt(const Image& image, int x, int y) {
    // Rows are packed at four bytes a pixel: in a picture 64 wide, (32, 24) starts at byte (24 *
    // 64 + 32) * 4 = 6272. Nothing checks the range, so x and y must lie inside the picture. Alpha
    // is left out of the result.
    const std::uint8_t* p = image.rgba.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

// Within a few steps of 255: linear filtering and blending round differently per driver.
::testing::AssertionResult near(Rgb actual, Rgb expected) {
    // Applies to each channel on its own, so a colour may be off by 3 in all of them and still
    // pass.
    constexpr int TOLERANCE = 3;
    if (std::abs(actual.r - expected.r) <= TOLERANCE && std::abs(actual.g - expected.g) <= TOLERANCE &&
        std::abs(actual.b - expected.b) <= TOLERANCE) {
        return ::testing::AssertionSuccess();
    }
    // Returning an AssertionResult instead of a bool lets a failed EXPECT_TRUE print both colours.
    return ::testing::AssertionFailure() << "got " << describe(actual) << ", expected " << describe(expected);
}

Image solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    Image image;
    image.width = width;
    image.height = height;
    // A negative product becomes an empty buffer; converted to size_t as it is, it would ask for
    // an enormous one.
    image.rgba.resize(std::size_t(std::max(0, width * height)) * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
    return image;
}

// 16x8 pixels in four 8x4 quarters: red top left, green top right, blue bottom left, yellow bottom right.
Image quarters() {
    Image image;
    image.width = 16;
    image.height = 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // A different colour in each quarter lets a few probes tell the flips and the quarter
            // turn apart.
            bool right = x >= 8;
            bool bottom = y >= 4;
            // Yellow is red plus green, so red is lit in two opposite quarters, top left and
            // bottom right.
            std::uint8_t r = (!right && !bottom) || (right && bottom) ? 255 : 0;
            std::uint8_t g = right ? 255 : 0;
            std::uint8_t b = !right && bottom ? 255 : 0;
            image.rgba.insert(image.rgba.end(), {r, g, b, 255});
        }
    }
    return image;
}

constexpr Rgb RED{255, 0, 0};
constexpr Rgb GREEN{0, 255, 0};
constexpr Rgb BLUE{0, 0, 255};
constexpr Rgb YELLOW{255, 255, 0};
constexpr Rgb BARS{0, 0, 0};
// The same colour as BACKGROUND_COLOR in bytes: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
// Change the two together.
constexpr Rgb BACKGROUND{51, 102, 153};
constexpr Color BARS_COLOR{0, 0, 0, 1};
constexpr Color BACKGROUND_COLOR{0.2f, 0.4f, 0.6f, 1};

std::filesystem::path scratchDir() {
    // Call this only from inside a running test, since current_test_info() is null outside one.
    // The test's name keeps the folders of different tests apart, and the caller removes the
    // folder.
    auto dir = std::filesystem::temp_directory_path() /
               ("platform-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir;
}

// --- offscreen drawing ------------------------------------------------------

struct TintCase {
    const char* name;
    bool textured;  // a white texture, or texture 0 (a plain rectangle)
    Color tint;
    Rgb centre;
};

// GoogleTest finds this by argument lookup and prints the row's name where it would otherwise dump
// its bytes.
void PrintTo(const TintCase& c, std::ostream* os) {
    *os << c.name;
}

class OffscreenTint : public ::testing::TestWithParam<TintCase> {};

TEST_P(OffscreenTint, QuadShowsItsTintOverTheBackground) {
    const TintCase& c = GetParam();
    std::string error;
    auto window = createOffscreenWindow(64, 48, &error);
    ASSERT_NE(window, nullptr) << error;
    Renderer& renderer = window->renderer();
    ASSERT_EQ(renderer.outputWidth(), 64);
    ASSERT_EQ(renderer.outputHeight(), 48);
    TextureId texture = c.textured ? renderer.createTexture(solid(4, 4, 255, 255, 255)) : 0;
    if (c.textured) {
        ASSERT_NE(texture, 0u);
    }

    // The viewport leaves 8-pixel bars left and right.
    renderer.beginFrame(BARS_COLOR, BACKGROUND_COLOR, 8, 0, 48, 48);
    Quad quad;
    quad.texture = texture;
    quad.srcW = 4;
    quad.srcH = 4;
    // The centre is in output pixels, not counted from the viewport's corner. 16 by 16 around (32,
    // 24) covers columns 24 to 39 and rows 16 to 31, so the probe at (16, 8) lies in the viewport
    // but outside the quad.
    quad.centerX = 32;
    quad.centerY = 24;
    quad.width = 16;
    quad.height = 16;
    quad.tint = c.tint;
    renderer.drawQuad(quad);
    renderer.endFrame();

    Image frame;
    ASSERT_TRUE(renderer.readPixels(frame));
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 48);
    ASSERT_EQ(frame.rgba.size(), size_t(64 * 48 * 4));
    EXPECT_TRUE(near(pixelAt(frame, 32, 24), c.centre)) << "centre";
    EXPECT_TRUE(near(pixelAt(frame, 16, 8), BACKGROUND)) << "inside the viewport, outside the quad";
    EXPECT_TRUE(near(pixelAt(frame, 2, 24), BARS)) << "left bar";
    EXPECT_TRUE(near(pixelAt(frame, 61, 40), BARS)) << "right bar";
    // For the plain rectangle this passes 0, so destroying "no texture" has to be harmless too.
    renderer.destroyTexture(texture);
}

// The half transparent row expects straight alpha blending: 0.5 * 255 + 0.5 * 51 = 153 for red,
// and in the same way 178.5 and 204 for green and blue. In the out of range row 2 counts as 1 and
// -1 as 0, which leaves plain red. The function at the end names each test after its row, so row
// names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Platform, OffscreenTint,
    ::testing::Values(TintCase{"OpaqueRed", true, Color{1, 0, 0, 1}, RED},
                      TintCase{"PlainRectangle", false, Color{0, 1, 0, 1}, GREEN},
                      TintCase{"OutOfRangeClamps", true, Color{2, -1, 0, 1}, RED},
                      // Half of white over the background.
                      TintCase{"HalfTransparentWhite", true, Color{1, 1, 1, 0.5f}, Rgb{153, 178, 204}}),
    [](const ::testing::TestParamInfo<TintCase>& tested) { return std::string(tested.param.name); });

TEST(OffscreenRenderer, ViewportClipsQuads) {
    auto window = createOffscreenWindow(64, 48, nullptr);
    ASSERT_NE(window, nullptr);
    Renderer& renderer = window->renderer();
    renderer.beginFrame(BARS_COLOR, BACKGROUND_COLOR, 8, 0, 48, 48);
    // Reaches from -68 to 132 across, far past both bars. With no texture set it is drawn as a
    // plain rectangle.
    Quad everywhere;
    everywhere.centerX = 32;
    everywhere.centerY = 24;
    everywhere.width = 200;
    everywhere.height = 200;
    everywhere.tint = Color{1, 0, 0, 1};
    renderer.drawQuad(everywhere);
    renderer.endFrame();

    Image frame;
    ASSERT_TRUE(renderer.readPixels(frame));
    // The viewport starts at column 8 and is 48 wide, so it ends with column 55. Probing the
    // columns on both sides of each edge catches a clip that is off by a single pixel.
    EXPECT_TRUE(near(pixelAt(frame, 8, 24), RED));
    EXPECT_TRUE(near(pixelAt(frame, 55, 24), RED));
    EXPECT_TRUE(near(pixelAt(frame, 7, 24), BARS));
    EXPECT_TRUE(near(pixelAt(frame, 56, 24), BARS));
}

TEST(OffscreenRenderer, TilesSideBySideLeaveNoSeam) {
    // Two tiles whose shared edge falls between pixels, as scaled tiles do.
    auto window = createOffscreenWindow(64, 48, nullptr);
    ASSERT_NE(window, nullptr);
    Renderer& renderer = window->renderer();
    renderer.beginFrame(BARS_COLOR, BACKGROUND_COLOR, 0, 0, 64, 48);
    // The first tile runs from 10.3 to 30.7, where the second begins, so column 30 is shared
    // between them. If each tile only partly covered it, the background would shine through as a
    // thin line.
    for (float left : {10.3f, 30.7f}) {
        Quad tile;
        tile.width = 20.4f;
        tile.height = 20.0f;
        tile.centerX = left + tile.width * 0.5f;
        tile.centerY = 24;
        tile.tint = Color{1, 0, 0, 1};
        renderer.drawQuad(tile);
    }
    renderer.endFrame();
    Image frame;
    ASSERT_TRUE(renderer.readPixels(frame));
    // Starts at 11 because the first tile covers only part of column 10.
    for (int x = 11; x < 50; ++x) {
        EXPECT_TRUE(near(pixelAt(frame, x, 24), RED)) << "column " << x;
    }
}

// Added to the quad's centre at (32, 32): a probe at (-8, -4) reads pixel (24, 28), the middle of
// the upright quad's top left quarter. Keeping to the middles stays clear of the edges, where
// filtering mixes colours.
struct Probe {
    int dx;  // from the quad's centre, in output pixels
    int dy;
    Rgb expected;
};

struct OrientationCase {
    const char* name;
    float angle;
    bool flipX;
    bool flipY;
    float srcX;
    float srcW;  // 0: the whole texture
    std::vector<Probe> probes;
};

void PrintTo(const OrientationCase& c, std::ostream* os) {
    *os << c.name;
}

class OffscreenOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(OffscreenOrientation, QuartersLandWhereTheQuadPutsThem) {
    const OrientationCase& c = GetParam();
    auto window = createOffscreenWindow(64, 64, nullptr);
    ASSERT_NE(window, nullptr);
    Renderer& renderer = window->renderer();
    TextureId texture = renderer.createTexture(quarters());
    ASSERT_NE(texture, 0u);

    renderer.beginFrame(BARS_COLOR, BACKGROUND_COLOR, 0, 0, 64, 64);
    Quad quad;
    quad.texture = texture;
    quad.srcX = c.srcX;
    quad.srcW = c.srcW;
    // A part of the texture takes all 8 rows. When the width is 0 the height has to be 0 as well,
    // to ask for the whole texture.
    quad.srcH = c.srcW > 0 ? 8 : 0;
    // Twice the texture's size, 32 wide and 16 high, before rotating.
    quad.centerX = 32;
    quad.centerY = 32;
    quad.width = 32;
    quad.height = 16;
    // In degrees, turning about the centre. At 90 the quad is 16 wide and 32 high, so a probe at
    // (12, 0), inside the upright quad, now meets the background, while (2, 14) has moved inside.
    quad.angle = c.angle;
    quad.flipX = c.flipX;
    quad.flipY = c.flipY;
    renderer.drawQuad(quad);
    renderer.endFrame();

    Image frame;
    ASSERT_TRUE(renderer.readPixels(frame));
    for (const Probe& probe : c.probes) {
        EXPECT_TRUE(near(pixelAt(frame, 32 + probe.dx, 32 + probe.dy), probe.expected))
            << "at (" << probe.dx << ", " << probe.dy << ") from the centre";
    }
}

// A clockwise quarter turn takes an offset (dx, dy) to (-dy, dx): the red quarter's (-8, -4) lands
// on (4, -8), and the green one's (8, -4) on (4, 8). The last row stretches columns 8 to 15 of the
// texture over the whole quad, so its left and right probes show the same colour.
INSTANTIATE_TEST_SUITE_P(
    Platform, OffscreenOrientation,
    ::testing::Values(
        OrientationCase{"Upright", 0, false, false, 0, 0,
                        {{-8, -4, RED}, {8, -4, GREEN}, {-8, 4, BLUE}, {8, 4, YELLOW}, {0, 12, BACKGROUND}}},
        OrientationCase{"FlippedX", 0, true, false, 0, 0, {{-8, -4, GREEN}, {8, -4, RED}, {-8, 4, YELLOW}}},
        OrientationCase{"FlippedY", 0, false, true, 0, 0, {{-8, -4, BLUE}, {8, 4, GREEN}}},
        // Clockwise on screen: the wide quad stands up, its top left quarter now top right.
        OrientationCase{"Quarter turn",
                        90,
                        false,
                        false,
                        0,
                        0,
                        {{4, -8, RED}, {4, 8, GREEN}, {-4, -8, BLUE}, {-4, 8, YELLOW}, {12, 0, BACKGROUND},
                         {2, 14, GREEN}}},
        OrientationCase{"RightHalfOfTheTexture", 0, false, false, 8, 8,
                        {{-8, -4, GREEN}, {8, -4, GREEN}, {-8, 4, YELLOW}, {8, 4, YELLOW}}}),
    [](const ::testing::TestParamInfo<OrientationCase>& tested) {
        std::string name = tested.param.name;
        // GoogleTest does not accept spaces in test names, and one of the rows has one.
        std::erase(name, ' ');
        return name;
    });

TEST(OffscreenRenderer, BadTexturesAreRefusedAndUnknownOnesSkipped) {
    auto window = createOffscreenWindow(16, 16, nullptr);
    ASSERT_NE(window, nullptr);
    Renderer& renderer = window->renderer();
    Image tooShort = solid(4, 4, 255, 0, 0);
    // A 4 by 4 picture needs 64 bytes. Trusting the stated size would read past the end of these
    // 10, so the texture has to be refused.
    tooShort.rgba.resize(10);
    EXPECT_EQ(renderer.createTexture(tooShort), 0u);
    EXPECT_EQ(renderer.createTexture(Image{}), 0u);

    renderer.beginFrame(BARS_COLOR, BACKGROUND_COLOR, 0, 0, 16, 16);
    Quad unknown;
    // An id that was never handed out. It must draw nothing at all, not fall back to the plain
    // rectangle that texture 0 gives; the quad fills the whole output, so either mistake would
    // show at the centre.
    unknown.texture = 12345;
    unknown.centerX = 8;
    unknown.centerY = 8;
    unknown.width = 16;
    unknown.height = 16;
    renderer.drawQuad(unknown);
    // Destroying the unknown id comes in the middle of the frame on purpose: the frame must still
    // finish and be readable.
    renderer.destroyTexture(12345);
    renderer.endFrame();

    Image frame;
    ASSERT_TRUE(renderer.readPixels(frame));
    EXPECT_TRUE(near(pixelAt(frame, 8, 8), BACKGROUND));
}

TEST(OffscreenRenderer, RefusesAnEmptySize) {
    std::string error;
    EXPECT_EQ(createOffscreenWindow(0, 10, &error), nullptr);
    // A refusal comes with a reason for the caller to show. The reason is optional: other tests
    // here pass nullptr for it.
    EXPECT_FALSE(error.empty());
}

// --- the desktop window, on SDL's dummy video driver ------------------------

// Builds SDL events the way the window would receive them.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    // SDL sets this to non-zero when a held key repeats; the table uses it to check that only the
    // first press gets through.
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    // SDL can make mouse events out of touches and marks them with SDL_TOUCH_MOUSEID here. The
    // default 0 stands for an ordinary mouse.
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the pixel
    // positions of the mouse.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event textInput(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL's text field has a fixed size, so longer text is cut to fit and still ends with a zero.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return e;
}

SDL_Event quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

using T = InputEvent::Type;

// For key events name holds the key's name, for Text events the typed text. The position and touch
// are compared for pointer events only, so other rows can leave them out.
struct Expected {
    T type;
    std::string name = "";
    float x = 0;
    float y = 0;
    bool touch = false;
};

// expected may be shorter than sdl, because events the window drops or merges must leave no trace.
struct EventCase {
    const char* name;
    std::vector<SDL_Event> sdl;
    std::vector<Expected> expected;
};

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopWindowEvents : public ::testing::TestWithParam<EventCase> {
protected:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;

    void SetUp() override {
        // SDL reads this when its video part starts, so it has to come before the window. The 1
        // replaces a value already set on the machine.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WindowOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        std::string error;
        _window = createDesktopWindow(options, &error);
        ASSERT_NE(_window, nullptr) << error;
        // Emptied here because the test compares the number of events exactly, and one left from
        // the opening would shift all the others.
        std::vector<InputEvent> opening;
        _window->pollEvents(opening);  // whatever SDL says about the new window
    }

    std::unique_ptr<Window> _window;
};

TEST_P(DesktopWindowEvents, BecomeEngineEvents) {
    const EventCase& c = GetParam();
    ASSERT_EQ(_window->renderer().outputWidth(), WIDTH);
    ASSERT_EQ(_window->renderer().outputHeight(), HEIGHT);
    for (SDL_Event e : c.sdl) {
        // 1 means the event was queued; SDL returns 0 for one that a filter dropped and a negative
        // number for an error.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    std::vector<InputEvent> events;
    _window->pollEvents(events);

    // Has to stop the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(events.size(), c.expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
        const Expected& want = c.expected[i];
        EXPECT_EQ(events[i].type, want.type) << "event " << i;
        if (want.type == T::KeyDown || want.type == T::KeyUp) {
            EXPECT_EQ(events[i].name, want.name) << "event " << i;
        }
        if (want.type == T::Text) {
            EXPECT_EQ(events[i].text, want.name) << "event " << i;
        }
        if (want.type == T::PointerDown || want.type == T::PointerUp || want.type == T::PointerMove) {
            EXPECT_FLOAT_EQ(events[i].x, want.x) << "event " << i;
            EXPECT_FLOAT_EQ(events[i].y, want.y) << "event " << i;
            EXPECT_EQ(events[i].touch, want.touch) << "event " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Platform, DesktopWindowEvents,
    ::testing::Values(
        EventCase{"KeysByEngineName",
                  {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_SPACE),
                   key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_a),
                   key(SDL_KEYDOWN, SDLK_7), key(SDL_KEYDOWN, SDLK_LEFT), key(SDL_KEYDOWN, SDLK_LSHIFT)},
                  {{T::KeyDown, "escape"},
                   {T::KeyUp, "escape"},
                   {T::KeyDown, "space"},
                   {T::KeyDown, "backspace"},
                   {T::KeyDown, "return"},
                   {T::KeyDown, "a"},
                   {T::KeyDown, "7"},
                   {T::KeyDown, "left"},
                   {T::KeyDown, "leftshift"}}},
        EventCase{"KeyRepeatsAreDropped",
                  {key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, 1),
                   key(SDL_KEYUP, SDLK_SPACE)},
                  {{T::KeyDown, "space"}, {T::KeyUp, "space"}}},
        EventCase{"LeftButtonOnly",
                  {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                   mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40), mouseMotion(11, 21),
                   mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 22)},
                  {{T::PointerDown, "", 10, 20}, {T::PointerMove, "", 11, 21}, {T::PointerUp, "", 12, 22}}},
        EventCase{"TouchesInOutputPixelsWithoutTheirMouseCopies",
                  {finger(SDL_FINGERDOWN, 0.5f, 0.25f),
                   mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 60, SDL_TOUCH_MOUSEID),
                   mouseMotion(161, 61, SDL_TOUCH_MOUSEID), finger(SDL_FINGERMOTION, 0.75f, 0.5f),
                   finger(SDL_FINGERUP, 1.0f, 1.0f),
                   mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 240, SDL_TOUCH_MOUSEID)},
                  {{T::PointerDown, "", 160, 60, true},
                   {T::PointerMove, "", 240, 120, true},
                   {T::PointerUp, "", 320, 240, true}}},
        EventCase{"TypedText", {textInput("b\xc3\xa4r")}, {{T::Text, "b\xc3\xa4r"}}},
        EventCase{"CloseIsOneQuit", {windowEvent(SDL_WINDOWEVENT_CLOSE), quit()}, {{T::Quit}}},
        EventCase{"FocusAndMinimise",
                  {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                   windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
                   windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)},
                  {{T::FocusLost}, {T::FocusGained}, {T::FocusLost}, {T::FocusGained}}},
        EventCase{"UnmappedIsAwayShownAgainIsBack",
                  {windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_SHOWN),
                   windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                   windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_RESTORED)},
                  {{T::FocusLost}, {T::FocusGained}, {T::FocusLost}, {T::FocusGained}}},
        EventCase{"FullscreenKeysStayInTheWindow",
                  {key(SDL_KEYDOWN, SDLK_F11), key(SDL_KEYUP, SDLK_F11), key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT),
                   key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), key(SDL_KEYDOWN, SDLK_RETURN)},
                  {{T::KeyDown, "return"}}}),
    [](const ::testing::TestParamInfo<EventCase>& tested) { return std::string(tested.param.name); });

TEST(DesktopWindow, ReadsBackTheFrameJustPresented) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowOptions options;
    options.width = 64;
    options.height = 48;
    auto window = createDesktopWindow(options, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->paced());
    Renderer& renderer = window->renderer();

    Image none;
    EXPECT_FALSE(renderer.readPixels(none)) << "nothing drawn yet";

    TextureId texture = renderer.createTexture(solid(2, 2, 255, 255, 255));
    renderer.beginFrame(BARS_COLOR, BACKGROUND_COLOR, 8, 0, 48, 48);
    Quad quad;
    // No source rectangle is set here, which stands for the whole texture.
    quad.texture = texture;
    quad.centerX = 32;
    quad.centerY = 24;
    quad.width = 10;
    quad.height = 10;
    // White times the tint is the tint itself. Pure blue also shows the channel order: with red
    // and blue swapped on the way back, it would read as red.
    quad.tint = Color{0, 0, 1, 1};
    renderer.drawQuad(quad);
    renderer.endFrame();

    Image frame;
    // Asked for after endFrame(), so the picture must still be readable once it has been
    // presented.
    ASSERT_TRUE(renderer.readPixels(frame));
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 48);
    EXPECT_TRUE(near(pixelAt(frame, 32, 24), BLUE));
    EXPECT_TRUE(near(pixelAt(frame, 16, 8), BACKGROUND));
    EXPECT_TRUE(near(pixelAt(frame, 2, 2), BARS));
}

TEST(DesktopWindow, NoDisplayIsAClearError) {
    // SDL knows no driver of this name, so starting its video part fails as it would on a machine
    // without a display.
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    std::string error;
    auto window = createDesktopWindow(WindowOptions{}, &error);
    // Put back before the checks, so that window tests run later in this process do not inherit
    // the failing driver.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(window, nullptr);
    // The message has to name the cause and point to the option that runs without a display, so a
    // change of wording must keep both parts.
    EXPECT_NE(error.find("no display found"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

// --- decoders ---------------------------------------------------------------

TEST(SdlDecoders, MissingOrGarbledPicturesDecodeToNothing) {
    auto dir = scratchDir();
    auto garbage = dir / "garbage.png";
    {
        // The inner block closes the file, so its bytes are written out before the decoder opens
        // it.
        std::ofstream out(garbage, std::ios::binary);
        // Begins with the real PNG signature, so a decoder that looked only at the first bytes
        // would take it for a picture.
        out << "\x89PNG\r\n\x1a\n this is no picture at all";
    }
    auto empty = dir / "empty.png";
    std::ofstream(empty, std::ios::binary).close();

    auto decoders = createSdlDecoders();
    // The last path is the folder itself, which exists but cannot be read as a file.
    for (const auto& path : {dir / "missing.png", garbage, empty, dir}) {
        Image image;
        EXPECT_FALSE(decoders->decodeImage(path.string(), image)) << path;
        // A failed decode must not leave a size behind that a caller could take for a picture.
        EXPECT_EQ(image.width, 0) << path;
    }
    std::filesystem::remove_all(dir);
}

TEST(SdlDecoders, PngRoundTripKeepsStraightAlpha) {
    auto dir = scratchDir();
    auto path = (dir / "round.png").string();
    Image picture;
    picture.width = 3;
    picture.height = 2;
    // The fourth pixel has colour under zero alpha, and the third full blue at alpha 1. If the
    // colours were multiplied by alpha on the way, the fourth would come back black. PNG loses
    // nothing, so the comparison is exact.
    picture.rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 1,  //
                    10, 20, 30, 0, 200, 100, 50, 255, 255, 255, 255, 64};

    auto decoders = createSdlDecoders();
    ASSERT_TRUE(decoders->encodePng(path, picture));
    Image back;
    ASSERT_TRUE(decoders->decodeImage(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, picture.rgba);
    std::filesystem::remove_all(dir);
}

TEST(SdlDecoders, EncodeRefusesWhatItCannotWrite) {
    auto decoders = createSdlDecoders();
    Image shortImage = solid(4, 4, 1, 2, 3);
    // Leaves 63 of the 64 bytes a 4 by 4 picture needs, the smallest shortage there can be.
    shortImage.rgba.pop_back();
    EXPECT_FALSE(decoders->encodePng((std::filesystem::temp_directory_path() / "short.png").string(), shortImage));
    // The folder does not exist, and encodePng() is expected to fail here, not to create it.
    EXPECT_FALSE(decoders->encodePng("/nonexistent-folder/for/sure/x.png", solid(2, 2, 1, 2, 3)));
}

TEST(SdlDecoders, TextIsWhiteOnTransparent) {
    auto decoders = createSdlDecoders();
    Image regular;
    ASSERT_TRUE(decoders->renderText("Score: 42", 24, false, regular));
    ASSERT_GT(regular.width, 0);
    ASSERT_GT(regular.height, 0);
    ASSERT_EQ(regular.rgba.size(), size_t(regular.width) * size_t(regular.height) * 4);
    int inked = 0;
    bool clear = false;
    for (size_t i = 0; i < regular.rgba.size(); i += 4) {
        // Only fully opaque pixels count as ink. The softened edges of the letters have alpha in
        // between and are left out of the colour check.
        if (regular.rgba[i + 3] == 255) {
            ++inked;
            EXPECT_EQ(regular.rgba[i], 255);
            EXPECT_EQ(regular.rgba[i + 1], 255);
            EXPECT_EQ(regular.rgba[i + 2], 255);
        }
        // One fully transparent pixel is enough to show that the text does not come on a filled
        // box.
        clear = clear || regular.rgba[i + 3] == 0;
    }
    EXPECT_GT(inked, 0);
    EXPECT_TRUE(clear);

    Image bigBold;
    ASSERT_TRUE(decoders->renderText("Score: 42", 48, true, bigBold));
    EXPECT_GT(bigBold.height, regular.height);
    EXPECT_GT(bigBold.width, regular.width);

    Image empty;
    // An empty text succeeds with no width but still has a height, so a caller can tell it from a
    // failure and an empty line keeps its place.
    ASSERT_TRUE(decoders->renderText("", 24, false, empty));
    EXPECT_EQ(empty.width, 0);
    EXPECT_GT(empty.height, 0);
}

// --- headless and silent ------------------------------------------------------

TEST(HeadlessWindow, CountsWhatItIsAskedToDraw) {
    auto window = createHeadlessWindow(800, 600);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->paced());
    // The cast to a reference throws if the window holds another kind of renderer, which fails the
    // test at once.
    auto& renderer = dynamic_cast<NullRenderer&>(window->renderer());
    EXPECT_EQ(renderer.outputWidth(), 800);
    EXPECT_EQ(renderer.outputHeight(), 600);

    TextureId first = renderer.createTexture(solid(1, 1, 0, 0, 0));
    TextureId second = renderer.createTexture(solid(1, 1, 0, 0, 0));
    EXPECT_NE(first, 0u);
    // Ids only have to grow here, and 0 stays free to mean no texture.
    EXPECT_GT(second, first);
    renderer.destroyTexture(first);
    EXPECT_EQ(renderer.texturesAlive(), 1u);

    for (int frame = 0; frame < 3; ++frame) {
        renderer.beginFrame(BARS_COLOR, BACKGROUND_COLOR, 0, 0, 800, 600);
        // The frames draw 1, 2 and 3 quads, so the total is 6 while the last frame holds only its
        // own 3. The angle is a mark that shows in which order they were kept.
        for (int i = 0; i <= frame; ++i) {
            Quad quad;
            quad.texture = second;
            quad.angle = float(i);
            renderer.drawQuad(quad);
        }
        renderer.endFrame();
    }
    EXPECT_EQ(renderer.framesDrawn(), 3u);
    EXPECT_EQ(renderer.quadsDrawn(), 6u);
    ASSERT_EQ(renderer.lastFrame().size(), 3u);
    EXPECT_EQ(renderer.lastFrame()[2].angle, 2.0f) << "in the order drawn";
    Image pixels;
    // This renderer only records quads and has no pixels to hand back.
    EXPECT_FALSE(renderer.readPixels(pixels));

    std::vector<InputEvent> events;
    window->pollEvents(events);
    EXPECT_TRUE(events.empty());
}

TEST(SilentAudioDevice, AcceptsEverything) {
    auto device = makeSilentAudioDevice();
    ASSERT_NE(device, nullptr);
    Pcm pcm;
    pcm.sampleRate = 22050;
    pcm.channels = 1;
    // A tenth of a second of silence at 22050 samples a second.
    pcm.samples.assign(2205, 0);
    AudioDevice::ClipId clip = device->createClip(pcm);
    // Though nothing is played, clips and voices get ids other than 0, because 0 is how a device
    // reports a refusal.
    EXPECT_NE(clip, 0u);
    AudioDevice::VoiceId voice = device->play(clip, 0.5f, 1.2f, true, 0.05f);
    EXPECT_NE(voice, 0u);
    device->setVolume(voice, 0.1f);
    device->setPitch(voice, 0.8f);
    device->setMuted(true);
    device->setMuted(false);
    device->stop(voice);
    // A voice that was never started; stopping it must do nothing. The second destroyClip() below
    // checks the same for a clip that is already gone.
    device->stop(987654);
    device->destroyClip(clip);
    device->destroyClip(clip);
}

// --- OpenAL, on OpenAL Soft's null output -------------------------------------

class OpenAlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing reaches the speakers, even on a machine that has them.
        setenv("ALSOFT_DRIVERS", "null", 1);
        _device = createOpenAlDevice();
        if (_device == nullptr) {
            // Skipping in SetUp() keeps the test body from running, so the tests can use _device
            // without checking it for null.
            GTEST_SKIP() << "OpenAL Soft has no null output here";
        }
    }

    static Pcm tone(int channels, float seconds) {
        Pcm pcm;
        pcm.sampleRate = 22050;
        pcm.channels = channels;
        // Samples of the channels lie side by side, so the count is frames times channels: 2
        // seconds of stereo are 44100 * 2 = 88200 samples.
        pcm.samples.resize(size_t(float(pcm.sampleRate) * seconds) * size_t(channels));
        for (size_t i = 0; i < pcm.samples.size(); ++i) {
            // A sawtooth that climbs from 0 to 49 * 400 = 19600, well inside the 16-bit range.
            pcm.samples[i] = std::int16_t((i % 50) * 400);
        }
        return pcm;
    }

    std::unique_ptr<AudioDevice> _device;
};

TEST_F(OpenAlDeviceTest, RefusesClipsItCannotPlay) {
    // Each of the three tones starts out playable and has one field spoiled, so the refusal can
    // only come from that field. The empty Pcm in the loop adds the case with no samples.
    Pcm noChannels = tone(1, 0.1f);
    noChannels.channels = 0;
    Pcm surround = tone(2, 0.1f);
    surround.channels = 6;
    Pcm noRate = tone(1, 0.1f);
    noRate.sampleRate = 0;
    for (const Pcm& pcm : {noChannels, surround, noRate, Pcm{}}) {
        EXPECT_EQ(_device->createClip(pcm), 0u);
    }
    // 0 is what a refused clip returns, so a caller that ignored the refusal ends up here and must
    // get no voice.
    EXPECT_EQ(_device->play(0, 1, 1, false, 0), 0u);
    EXPECT_EQ(_device->play(4242, 1, 1, false, 0), 0u);
}

TEST_F(OpenAlDeviceTest, MoreVoicesThanSourcesStealTheOldest) {
    AudioDevice::ClipId mono = _device->createClip(tone(1, 2.0f));
    AudioDevice::ClipId stereo = _device->createClip(tone(2, 2.0f));
    ASSERT_NE(mono, 0u);
    ASSERT_NE(stereo, 0u);
    std::vector<AudioDevice::VoiceId> voices;
    // Every voice loops, so none ends by itself and gives its source back; once the sources run
    // out, a new voice can only start by taking one from an earlier voice.
    for (int i = 0; i < 40; ++i) {
        // The start offsets climb to 3.9 seconds in clips of 2 seconds, so the later voices also
        // rely on a loop wrapping around: 2.5 begins at 0.5.
        AudioDevice::VoiceId voice = _device->play(i % 2 == 0 ? mono : stereo, 0.5f, 1.0f + 0.01f * float(i), true,
                                                   0.1f * float(i));
        ASSERT_NE(voice, 0u) << i;
        for (AudioDevice::VoiceId earlier : voices) {
            // A stolen voice's id must not be handed out again, or a caller still holding it would
            // change a sound that is not its own.
            ASSERT_NE(voice, earlier);
        }
        voices.push_back(voice);
    }
    // Stolen voices are gone; calls on them do nothing, calls on live ones still work.
    for (AudioDevice::VoiceId voice : voices) {
        _device->setVolume(voice, 0.2f);
        // OpenAL accepts no negative pitch, so the device has to cope with the value for live
        // voices as well as stolen ones.
        _device->setPitch(voice, -3.0f);
    }
    _device->setMuted(true);
    // Stopped while muted, so unmuting afterwards has to manage with a voice that is gone.
    _device->stop(voices.back());
    _device->setMuted(false);
    // Clips may go while they are still playing.
    _device->destroyClip(mono);
    _device->destroyClip(stereo);
    // Once destroyed, a clip's id is as unknown as one never made, and playing it gives 0.
    EXPECT_EQ(_device->play(mono, 1, 1, false, 0), 0u);
}

TEST_F(OpenAlDeviceTest, AnOffsetPastTheEnd) {
    AudioDevice::ClipId clip = _device->createClip(tone(1, 0.5f));
    ASSERT_NE(clip, 0u);
    // The clip lasts 0.5 seconds, so at 0.75 nothing of it is left to play, and 0 here means no
    // voice was needed. The looping call below starts at 0.25 instead.
    EXPECT_EQ(_device->play(clip, 1, 1, false, 0.75f), 0u) << "a one-shot already over";
    EXPECT_NE(_device->play(clip, 1, 1, true, 0.75f), 0u) << "a loop wraps around";
}

}  // namespace
}  // namespace engine::platform
