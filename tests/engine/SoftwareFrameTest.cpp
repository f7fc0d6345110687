// The window's own software drawing: a frame drawn on four threads is the
// frame drawn on one, pictures land where and as the OpenGL renderer puts
// them, what an opaque picture over the whole view hides is never left over
// from the frame before, and a quad with nonsense in it draws nothing rather
// than reading or writing outside the pictures.

#include "engine/ImageResample.h"
#include "engine/platform/sdl/SoftwareFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using engine::Color;
using engine::platform::ImagePart;
using engine::platform::PixelRows;
using engine::platform::Quad;
using engine::platform::SoftwareFrame;
using engine::platform::SoftwarePicture;
using engine::platform::SoftwareQuad;

struct Picture {
    std::vector<std::uint32_t> pixels;
    SoftwarePicture view;
};

// Every texel different, some clear, some half see-through.
Picture pattern(int w, int h, bool alpha) {
    Picture p;
    p.pixels.resize(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t a = 255;
            if (alpha) {
                a = (x + y) % 5 == 0 ? 0 : (x * y) % 7 == 0 ? 128 : 255;
            }
            p.pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                (a << 24) | (std::uint32_t(x * 37 % 256) << 16) | (std::uint32_t(y * 53 % 256) << 8) |
                std::uint32_t((x + 3 * y) % 256);
        }
    }
    p.view = SoftwarePicture{p.pixels.data(), w, w, h, alpha, nullptr, 0};
    return p;
}

struct Target {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    Target(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}
    PixelRows rows() { return PixelRows{pixels.data(), width, width, height}; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

Quad quadAt(float cx, float cy, float w, float h, float angle = 0, Color tint = {1, 1, 1, 1}) {
    Quad q;
    q.texture = 1;
    q.centerX = cx;
    q.centerY = cy;
    q.width = w;
    q.height = h;
    q.angle = angle;
    q.tint = tint;
    return q;
}

constexpr Color BARS{0, 0, 0, 1};
constexpr Color SKY{0.2f, 0.4f, 0.8f, 1};

TEST(SoftwareFrame, FourThreadsDrawTheFrameOneThreadDraws) {
    const Picture ball = pattern(61, 47, true);
    const Picture sky = pattern(9, 30, false);
    Quad mirrored = quadAt(100, 60, -80, 50, 0, {0.6f, 0.9f, 0.3f, 1});
    mirrored.flipY = true;
    Quad part = quadAt(250, 150, 30, 20);
    part.srcX = 10;
    part.srcY = 5;
    part.srcW = 20;
    part.srcH = 15;
    const std::vector<SoftwareQuad> quads = {
        {&sky.view, quadAt(160, 100, 300, 190)},
        {&ball.view, quadAt(160, 110, 61, 47, 33.3f)},
        {&ball.view, quadAt(40.5f, 170.25f, 122, 94, -171.0f, {1, 1, 1, 0.4f})},
        {&ball.view, mirrored},
        {&ball.view, part},
        {nullptr, quadAt(200, 30, 90, 12, 12.0f, {1, 0.2f, 0.2f, 0.7f})},
    };
    Target one(320, 200);
    Target four(320, 200);
    SoftwareFrame(1).draw(one.rows(), BARS, SKY, 10, 5, 300, 190, quads);
    SoftwareFrame(4).draw(four.rows(), BARS, SKY, 10, 5, 300, 190, quads);
    EXPECT_EQ(one.pixels, four.pixels);
}

TEST(SoftwareFrame, PicturesLandWhereTheOpenGlRendererPutsThem) {
    const Picture picture = pattern(16, 12, true);
    SoftwareFrame frame(1);
    const std::uint32_t background = 0xFF336699u;
    const Color backgroundColour{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1};
    // What a texel over the background should come out as.
    const auto expected = [background](std::uint32_t texel) {
        const std::uint32_t a = texel >> 24;
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const double c = double((texel >> shift) & 0xFF) * a / 255.0 +
                             double((background >> shift) & 0xFF) * (255 - a) / 255.0;
            out |= std::uint32_t(std::lround(c)) << shift;
        }
        return out;
    };
    const struct {
        const char* name;
        Quad quad;
        // Texel (tx, ty) lands on pixel (x0 + tx * dx + ty * ex, y0 + tx * dy + ty * ey).
        int x0, y0, dx, dy, ex, ey;
    } cases[] = {
        {"at its own size", quadAt(20, 16, 16, 12), 12, 10, 1, 0, 0, 1},
        {"mirrored", [] { Quad q = quadAt(20, 16, 16, 12); q.flipX = true; return q; }(), 27, 10, -1, 0, 0, 1},
        {"upside down by a negative height", quadAt(20, 16, 16, -12), 12, 21, 1, 0, 0, -1},
        {"turned a quarter clockwise", quadAt(20, 16, 16, 12, 90), 25, 8, 0, 1, -1, 0},
        {"turned half way", quadAt(20, 16, 16, 12, 180), 27, 21, -1, 0, 0, -1},
    };
    for (const auto& c : cases) {
        Target target(40, 32);
        frame.draw(target.rows(), BARS, backgroundColour, 0, 0, 40, 32, {{&picture.view, c.quad}});
        int wrong = 0;
        for (int ty = 0; ty < 12; ++ty) {
            for (int tx = 0; tx < 16; ++tx) {
                const std::uint32_t texel = picture.pixels[std::size_t(ty) * 16 + std::size_t(tx)];
                const std::uint32_t got = target.at(c.x0 + tx * c.dx + ty * c.ex, c.y0 + tx * c.dy + ty * c.ey);
                const std::uint32_t want = expected(texel);
                for (int shift = 0; shift < 24; shift += 8) {
                    const int d = int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF);
                    wrong += std::abs(d) > 1 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_EQ(target.at(0, 0), background) << c.name << ": outside the picture";
    }
}

TEST(SoftwareFrame, AStretchedPictureIsFilteredBetweenItsTexels) {
    // Two texels, black and white, stretched over eight pixels: GL samples at
    // pixel centres, so the pixels step up by an eighth between the two
    // texel centres and hold the edge colour beyond them.
    std::vector<std::uint32_t> pixels = {0xFF000000u, 0xFFFFFFFFu};
    const SoftwarePicture picture{pixels.data(), 2, 2, 1, true, nullptr, 0};
    Target target(8, 1);
    SoftwareFrame(1).draw(target.rows(), BARS, BARS, 0, 0, 8, 1, {{&picture, quadAt(4, 0.5f, 8, 1)}});
    for (int x = 0; x < 8; ++x) {
        // A pixel is a quarter texel: pixel x's centre is (x + 0.5) / 4 texels in.
        const double t = std::clamp((x + 0.5) / 4.0 - 0.5, 0.0, 1.0);
        const int expected = int(std::lround(255.0 * t));
        EXPECT_NEAR(int(target.at(x, 0) & 0xFF), expected, 1) << "pixel " << x;
    }

    // The same the other way, from a picture of one-colour rows (a sky) stretched wide too.
    std::vector<std::uint32_t> rows = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const SoftwarePicture sky{rows.data(), 3, 3, 2, false, nullptr, 0};
    Target tall(50, 8);
    SoftwareFrame(1).draw(tall.rows(), BARS, BARS, 0, 0, 50, 8, {{&sky, quadAt(25, 4, 50, 8)}});
    for (int y = 0; y < 8; ++y) {
        const double t = std::clamp((y + 0.5) / 4.0 - 0.5, 0.0, 1.0);
        const int expected = int(std::lround(255.0 * t));
        for (int x = 0; x < 50; ++x) {
            ASSERT_NEAR(int(tall.at(x, y) & 0xFF), expected, 1) << "pixel " << x << "," << y;
        }
    }
}

TEST(SoftwareFrame, NothingOfTheFrameBeforeShowsUnderAWholeViewSky) {
    // An opaque sky over the whole view hides the background, which is then
    // not painted first: the sky itself must reach every pixel, whatever its
    // stretch, or the last frame would show through at the edges.
    const Picture sky = pattern(7, 13, false);
    SoftwareFrame frame(4);
    for (const float stretch : {1.0f, 1.37f, 2.9f}) {
        Target target(101, 67, 0x12345678u);
        const float w = 101 * stretch;
        const float h = 67 * stretch;
        frame.draw(target.rows(), BARS, SKY, 0, 0, 101, 67, {{&sky.view, quadAt(50.5f, 33.5f, w, h)}});
        int leftOver = 0;
        for (const std::uint32_t p : target.pixels) {
            leftOver += p == 0x12345678u ? 1 : 0;
        }
        EXPECT_EQ(leftOver, 0) << "stretched " << stretch;
    }
}

TEST(SoftwareFrame, APictureDrawnByItsPartsIsThePictureDrawnWhole) {
    // A hillside: clear sky over a soft edge over solid ground with a clear hole.
    const int w = 300;
    const int h = 220;
    engine::platform::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(std::size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int ground = 90 + int(20 * std::sin(x * 0.05));
            const std::uint8_t a = y < ground ? 0 : y == ground ? 120 : (x > 200 && x < 230 && y > 150) ? 0 : 255;
            std::uint8_t* p = &image.rgba[(std::size_t(y) * w + std::size_t(x)) * 4];
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = 90;
            p[3] = a;
        }
    }
    const std::vector<ImagePart> parts = engine::imageParts(image);
    ASSERT_FALSE(parts.empty());
    std::vector<std::uint32_t> argb(std::size_t(w) * h);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        argb[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    const SoftwarePicture whole{argb.data(), w, w, h, true, nullptr, 0};
    const SoftwarePicture byParts{argb.data(), w, w, h, true, parts.data(), parts.size()};
    SoftwareFrame frame(2);
    for (const Color tint : {Color{1, 1, 1, 1}, Color{0.5f, 0.7f, 1, 1}}) {
        for (const bool flip : {false, true}) {
            Quad quad = quadAt(160, 120, float(w), float(h), 0, tint);
            quad.flipX = flip;
            Target a(320, 240);
            Target b(320, 240);
            frame.draw(a.rows(), BARS, SKY, 0, 0, 320, 240, {{&whole, quad}});
            frame.draw(b.rows(), BARS, SKY, 0, 0, 320, 240, {{&byParts, quad}});
            EXPECT_EQ(a.pixels, b.pixels) << "flipped " << flip << ", tint " << tint.r;
        }
    }
}

TEST(SoftwareFrame, AQuadWithNonsenseInItDrawsNothing) {
    const Picture picture = pattern(8, 8, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Quad outside = quadAt(20, 20, 8, 8);
    outside.srcX = 50;
    outside.srcY = 50;
    outside.srcW = 8;
    outside.srcH = 8;
    Quad hugeSource = quadAt(20, 20, 30, 30, 45);
    hugeSource.srcX = -1e9f;
    hugeSource.srcW = 2e9f;
    hugeSource.srcH = 8;
    const Quad nothing[] = {
        quadAt(nan, 20, 8, 8),  quadAt(20, inf, 8, 8),          quadAt(20, 20, nan, 8),
        quadAt(20, 20, 0, 8),   quadAt(1e30f, -1e30f, 8, 8),    quadAt(20, 20, 1e-20f, 1e-20f, 10),
        quadAt(20, 20, 8, 8, inf, {1, 1, 1, 0}), outside,
    };
    SoftwareFrame frame(2);
    const std::uint32_t sky = 0xFF3366CCu;
    for (const Quad& quad : nothing) {
        Target target(40, 40);
        frame.draw(target.rows(), BARS, SKY, 0, 0, 40, 40, {{&picture.view, quad}});
        int drawn = 0;
        for (const std::uint32_t p : target.pixels) {
            drawn += p != sky ? 1 : 0;
        }
        EXPECT_EQ(drawn, 0) << quad.centerX << "," << quad.centerY << " " << quad.width << "x" << quad.height;
    }
    // Sizes and sources far beyond the picture read only the picture (the sanitizer build would tell).
    for (const Quad& quad : {hugeSource, quadAt(20, 20, 1e30f, 1e30f, 30), quadAt(20, 20, 3e5f, 2, 89.99f)}) {
        Target target(40, 40);
        frame.draw(target.rows(), BARS, SKY, 0, 0, 40, 40, {{&picture.view, quad}});
    }
}

}  // namespace
