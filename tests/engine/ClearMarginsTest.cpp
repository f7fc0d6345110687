// A picture's fully transparent margins are not kept in its texture: what
// shows is found once at load, and a renderer keeps that rectangle with a
// ring of clear pixels. Drawn in any way a quad can ask (moved, mirrored,
// stretched, turned, a part of it), the kept pixels must put on the screen
// what the whole picture does, in a real window with either renderer and
// offscreen, and the texture must take only what is kept.

#include "engine/ImageResample.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Platform.h"
#include "support/RealWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using engine::platform::Image;
using engine::platform::ImagePart;

// A soft-edged blob with margins of different widths on every side and a
// lone faint pixel near one corner; its clear pixels are (0, 0, 0, 0), as the
// game's pictures' are.
Image blob(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    const float cx = float(w) * 0.55f;
    const float cy = float(h) * 0.45f;
    const float rx = float(w) * 0.3f;
    const float ry = float(h) * 0.33f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (float(x) - cx) / rx;
            const float dy = (float(y) - cy) / ry;
            const float d = dx * dx + dy * dy;
            std::uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            p[3] = d < 0.8f ? 255 : d < 1.0f ? std::uint8_t((1.0f - d) * 5.0f * 255.0f) : 0;
            if (p[3] != 0) {
                p[0] = std::uint8_t(x * 5);
                p[1] = std::uint8_t(255 - y * 3);
                p[2] = std::uint8_t((x * y) & 255);
            }
        }
    }
    std::uint8_t* faint = &image.rgba[(std::size_t(h - 6) * std::size_t(w) + 9) * 4];
    faint[0] = 200;
    faint[3] = 40;
    return image;
}

TEST(ClearMargins, WhatShowsIsTheSmallestRectangleOfPixelsNotFullyClear) {
    const Image image = blob(200, 120);
    const ImagePart shown = engine::imageShown(image);
    int x0 = image.width, y0 = image.height, x1 = 0, y1 = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
        }
    }
    EXPECT_EQ(shown.x0, x0);
    EXPECT_EQ(shown.y0, y0);
    EXPECT_EQ(shown.x1, x1);
    EXPECT_EQ(shown.y1, y1);
    EXPECT_EQ(x0, 9) << "the lone faint pixel counts";

    Image opaque = blob(64, 64);
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4) {
        opaque.rgba[i] = 255;
    }
    Image clear = blob(64, 64);
    for (std::size_t i = 3; i < clear.rgba.size(); i += 4) {
        clear.rgba[i] = 0;
    }
    Image edgeToEdge = blob(64, 64);
    edgeToEdge.rgba[3] = 1;
    edgeToEdge.rgba[edgeToEdge.rgba.size() - 1] = 1;
    const struct {
        const char* name;
        Image image;
    } whole[] = {{"opaque", opaque}, {"nothing shows", clear}, {"corner to corner", edgeToEdge}, {"empty", Image{}}};
    for (const auto& c : whole) {
        const ImagePart s = engine::imageShown(c.image);
        EXPECT_EQ(s.x1, 0) << c.name << ": kept whole";
    }
}

// Draws `quad` with each texture into its own frame; how many channels differ, and by how much at most.
struct Difference {
    long channels = 0;
    int most = 0;
};

Difference drawBoth(engine::platform::Renderer& renderer, engine::platform::TextureId kept,
                    engine::platform::TextureId whole, engine::platform::Quad quad, int w, int h) {
    Image frames[2];
    for (int i = 0; i < 2; ++i) {
        renderer.beginFrame({0, 0, 0, 1}, {0.3f, 0.5f, 0.9f, 1}, 0, 0, w, h);
        quad.texture = i == 0 ? kept : whole;
        renderer.drawQuad(quad);
        renderer.endFrame();
        if (!renderer.readPixels(frames[i])) {
            ADD_FAILURE() << "no pixels read back";
            return {};
        }
    }
    Difference d;
    for (std::size_t p = 0; p < frames[0].rgba.size() && p < frames[1].rgba.size(); ++p) {
        const int by = std::abs(int(frames[0].rgba[p]) - int(frames[1].rgba[p]));
        d.channels += by != 0 ? 1 : 0;
        d.most = std::max(d.most, by);
    }
    return d;
}

void checkKeptPixelsDrawAsTheWhole(engine::platform::Renderer& renderer, const char* where, int w, int h,
                                   int roundingAllowed) {
    Image kept = blob(300, 220);
    kept.parts = engine::imageParts(kept);
    kept.shown = engine::imageShown(kept);
    ASSERT_GT(kept.shown.x1, 0);
    Image whole = kept;
    whole.shown = {};
    const std::size_t before = renderer.textureBytes();
    const engine::platform::TextureId keptId = renderer.createTexture(kept);
    const std::size_t keptBytes = renderer.textureBytes() - before;
    const engine::platform::TextureId wholeId = renderer.createTexture(whole);
    ASSERT_NE(keptId, 0u);
    ASSERT_NE(wholeId, 0u);
    const std::size_t ring =
        std::size_t(kept.shown.x1 - kept.shown.x0 + 2) * std::size_t(kept.shown.y1 - kept.shown.y0 + 2) * 4;
    EXPECT_EQ(keptBytes, ring) << where << ": what shows and a ring of clear pixels";
    EXPECT_LT(keptBytes * 10, std::size_t(300 * 220 * 4) * 8) << where;

    const float cx = float(w) * 0.5f;
    const float cy = float(h) * 0.5f;
    const struct {
        const char* name;
        float dx, dy, width, height, angle;
        bool flipX, flipY;
        engine::Color tint;
        float srcX, srcY, srcW, srcH;  // srcW 0: all of it
        bool exact;  // every texel on one pixel: not a value may differ
    } cases[] = {
        {"upright at its size", 0, 0, 300, 220, 0, false, false, {1, 1, 1, 1}, 0, 0, 0, 0, true},
        {"off the pixel grid", 0.3f, -0.4f, 300, 220, 0, false, false, {1, 1, 1, 1}, 0, 0, 0, 0, true},
        {"mirrored and tinted", -2, 1, 300, 220, 0, true, true, {0.5f, 0.8f, 1, 1}, 0, 0, 0, 0, true},
        {"mirrored by a negative size", 3, 0, -300, 220, 0, false, false, {1, 1, 1, 1}, 0, 0, 0, 0, true},
        {"half see-through", 0, 0, 300, 220, 0, false, false, {1, 1, 1, 0.5f}, 0, 0, 0, 0, true},
        {"its right half", 0, 0, 150, 220, 0, false, false, {1, 1, 1, 1}, 150, 0, 150, 220, true},
        {"stretched", 0, 0, 357, 261, 0, false, false, {1, 1, 1, 1}, 0, 0, 0, 0, false},
        {"shrunk", 0, 0, 171, 130, 0, false, false, {1, 1, 1, 1}, 0, 0, 0, 0, false},
        {"turned", 0, 0, 300, 220, 33, false, false, {1, 1, 1, 1}, 0, 0, 0, 0, false},
        {"turned, mirrored and stretched", 4, -3, 330, 200, -71, true, false, {1, 1, 1, 0.7f}, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        engine::platform::Quad quad;
        quad.centerX = cx + c.dx;
        quad.centerY = cy + c.dy;
        quad.width = c.width;
        quad.height = c.height;
        quad.angle = c.angle;
        quad.flipX = c.flipX;
        quad.flipY = c.flipY;
        quad.tint = c.tint;
        quad.srcX = c.srcX;
        quad.srcY = c.srcY;
        quad.srcW = c.srcW;
        quad.srcH = c.srcW > 0 ? c.srcH : 0;
        const Difference d = drawBoth(renderer, keptId, wholeId, quad, w, h);
        if (c.exact || roundingAllowed == 0) {
            EXPECT_EQ(d.channels, 0) << where << ", " << c.name << ": differing by up to " << d.most;
        } else {
            EXPECT_LE(d.most, roundingAllowed) << where << ", " << c.name << " (" << d.channels << " channels)";
        }
    }

    // A part of the picture that is all margin draws nothing at all.
    engine::platform::Quad margin;
    margin.centerX = cx;
    margin.centerY = cy;
    margin.width = 5;
    margin.height = 5;
    margin.srcW = 5;
    margin.srcH = 5;
    EXPECT_EQ(drawBoth(renderer, keptId, wholeId, margin, w, h).channels, 0) << where;
    renderer.destroyTexture(keptId);
    renderer.destroyTexture(wholeId);
    EXPECT_EQ(renderer.textureBytes(), before) << where;
}

TEST(ClearMargins, OffscreenTheKeptPixelsDrawWhatTheWholePictureDoes) {
    std::string error;
    auto window = engine::platform::createOffscreenWindow(480, 360, &error);
    ASSERT_NE(window, nullptr) << error;
    checkKeptPixelsDrawAsTheWhole(window->renderer(), "offscreen", 480, 360, 0);
}

TEST(ClearMargins, InAWindowTheKeptPixelsDrawWhatTheWholePictureDoes) {
    RealWindows windows;
    if (!windows.ready()) {
        GTEST_SKIP() << RealWindows::NO_SERVER;
    }
    const struct {
        const char* name;
        engine::platform::RendererKind kind;
        // GL interpolates where a stretched or turned texel lands from the
        // quad's corners, which differ: a step of rounding either way.
        int roundingAllowed;
    } renderers[] = {{"OpenGL", engine::platform::RendererKind::Gl, 1},
                     {"software", engine::platform::RendererKind::Software, 0}};
    for (const auto& r : renderers) {
        engine::platform::WindowOptions options;
        options.width = 480;
        options.height = 360;
        options.renderer = r.kind;
        std::string error;
        auto window = RealWindows::open(options, &error);
        ASSERT_NE(window, nullptr) << r.name << ": " << error;
        checkKeptPixelsDrawAsTheWhole(window->renderer(), r.name, 480, 360, r.roundingAllowed);
    }
}

}  // namespace
