// A large picture with see-through areas is drawn by its parts in a window:
// the parts must hold every pixel that shows, the opaque ones only pixels
// that filtering reads as fully opaque, and drawing them must put exactly the
// pixels on the screen that drawing the whole picture does.

#include "engine/ImageResample.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Platform.h"
#include "support/RealWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using engine::platform::Image;
using engine::platform::ImagePart;

// A hillside: see-through sky above a wavy line, a one-pixel soft edge, solid
// ground below with a see-through hole in it, and a lone half-clear pixel.
Image hillside(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer arithmetic gives a repeating slope 0 to 39 pixels below h / 3. With h = 400
            // and x = 30 that is 133 + 42 % 40 = 135.
            const int line = h / 3 + (x * 7 / 5) % 40;
            std::uint8_t a = y < line ? 0 : y == line ? 128 : 255;
            // Both bounds are exclusive: in a 600 x 400 picture the hole spans x 301 to 329 and y
            // 267 to 285, well inside the ground.
            if (x > w / 2 && x < w / 2 + 30 && y > h * 2 / 3 && y < h * 2 / 3 + 20) {
                a = 0;
            }
            std::uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            // The colour changes with the position, so a part drawn from the wrong place in the
            // picture gives different pixels. See-through pixels carry colour too.
            p[0] = std::uint8_t(x * 3);
            p[1] = std::uint8_t(y * 5);
            p[2] = std::uint8_t(x ^ y);
            p[3] = a;
        }
    }
    // Pixel (10, 10) is in the sky as long as h / 3 is above 10. A split that looked only for
    // large areas would lose it. The picture must be larger than 10 pixels each way for this write
    // to stay in bounds.
    image.rgba[(std::size_t(10) * std::size_t(w) + 10) * 4 + 3] = 64;
    return image;
}

std::uint8_t alphaAt(const Image& image, int x, int y) {
    return image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4 + 3];
}

TEST(ImageParts, HoldEveryPixelThatShowsOnceAndOpaqueOnesOnlyWhereFilteringReadsOpaque) {
    const Image image = hillside(600, 400);
    const std::vector<ImagePart> parts = engine::imageParts(image);
    ASSERT_FALSE(parts.empty()) << "a picture that is mostly sky and ground is worth splitting";
    // Counts how many parts hold each pixel. It is judged only after all parts are added, so both
    // gaps (0) and overlaps (2 or more) show.
    std::vector<int> cover(std::size_t(image.width) * std::size_t(image.height), 0);
    long opaqueArea = 0;
    for (const ImagePart& p : parts) {
        // Parts are half-open rectangles: x1 and y1 are the first column and row outside. These
        // checks must stop the test before the loops below use the coordinates as indexes.
        ASSERT_LT(p.x0, p.x1);
        ASSERT_LT(p.y0, p.y1);
        ASSERT_GE(p.x0, 0);
        ASSERT_GE(p.y0, 0);
        ASSERT_LE(p.x1, image.width);
        ASSERT_LE(p.y1, image.height);
        for (int y = p.y0; y < p.y1; ++y) {
            for (int x = p.x0; x < p.x1; ++x) {
                ++cover[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
                if (!p.opaque) {
                    continue;
                }
                ++opaqueArea;
                // Itself and what filtering reads around it (inside the picture) are opaque.
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Clamping repeats the edge pixel, so a part may touch the picture's
                        // border: at x = 0 the left neighbour is column 0 itself.
                        const int nx = std::clamp(x + dx, 0, image.width - 1);
                        const int ny = std::clamp(y + dy, 0, image.height - 1);
                        ASSERT_EQ(alphaAt(image, nx, ny), 255) << "opaque part at " << x << "," << y;
                    }
                }
            }
        }
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int c = cover[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
            ASSERT_LE(c, 1) << "parts overlap at " << x << "," << y;
            // A fully see-through pixel may be in a part or in none; only the pixels that show
            // must be covered.
            if (alphaAt(image, x, y) != 0) {
                ASSERT_EQ(c, 1) << "a pixel that shows is in no part at " << x << "," << y;
            }
        }
    }
    // A third of 600 x 400 is 80000 pixels. The solid ground is larger than that, which leaves
    // room for what is lost along the soft edge and around the hole.
    EXPECT_GT(opaqueArea, long(image.width) * image.height / 3) << "the ground is drawn without blending";
}

TEST(ImageParts, OpaqueSmallOrEverywhereSoftPicturesAreDrawnWhole) {
    Image opaque = hillside(600, 400);
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4) {
        opaque.rgba[i] = 255;
    }
    // Changing the alpha bytes does not touch this flag, so it is set by hand to agree with them.
    opaque.opaque = true;
    Image soft = hillside(600, 400);
    for (std::size_t i = 3; i < soft.rgba.size(); i += 4) {
        soft.rgba[i] = 100;
    }
    // The small picture has the same mix of sky and ground as the one that is split above, so its
    // size is what must keep it whole. The soft one has nothing to leave out and nothing opaque to
    // gain from.
    const struct {
        const char* name;
        Image image;
    } cases[] = {{"opaque", opaque}, {"small", hillside(100, 100)}, {"soft everywhere", soft}};
    for (const auto& c : cases) {
        EXPECT_TRUE(engine::imageParts(c.image).empty()) << c.name;
    }
}

TEST(ImageParts, AWindowDrawingThePartsShowsThePixelsOfTheWholePicture) {
    RealWindows windows;
    if (!windows.ready()) {
        GTEST_SKIP() << RealWindows::NO_SERVER;
    }
    engine::platform::WindowOptions options;
    options.width = 320;
    options.height = 240;
    std::string error;
    auto window = RealWindows::open(options, &error);
    ASSERT_NE(window, nullptr) << error;
    engine::platform::Renderer& renderer = window->renderer();

    Image split = hillside(300, 220);
    split.parts = engine::imageParts(split);
    ASSERT_FALSE(split.parts.empty());
    Image whole = split;
    whole.parts.clear();
    const engine::platform::TextureId byParts = renderer.createTexture(split);
    const engine::platform::TextureId inOne = renderer.createTexture(whole);

    const struct {
        const char* name;
        float centerX, centerY, width, height;  // the picture's own size, or not
        bool flipX, flipY;
        engine::Color tint;
    } cases[] = {
        {"upright", 160, 120, 300, 220, false, false, {1, 1, 1, 1}},
        {"mirrored and tinted", 158, 121, 300, 220, true, true, {0.5f, 0.8f, 1, 1}},
        {"half see-through", 160, 120, 300, 220, false, false, {1, 1, 1, 0.5f}},
        {"stretched", 160, 120, 310, 230, false, false, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        Image frames[2];
        for (int i = 0; i < 2; ++i) {
            renderer.beginFrame({0, 0, 0, 1}, {0.3f, 0.5f, 0.9f, 1}, 0, 0, 320, 240);
            engine::platform::Quad quad;
            quad.texture = i == 0 ? byParts : inOne;
            quad.centerX = c.centerX;
            quad.centerY = c.centerY;
            quad.width = c.width;
            quad.height = c.height;
            quad.flipX = c.flipX;
            quad.flipY = c.flipY;
            quad.tint = c.tint;
            renderer.drawQuad(quad);
            renderer.endFrame();
            ASSERT_TRUE(renderer.readPixels(frames[i])) << c.name;
        }
        ASSERT_EQ(frames[0].rgba.size(), frames[1].rgba.size());
        long differing = 0;
        for (std::size_t p = 0; p < frames[0].rgba.size(); ++p) {
            differing += frames[0].rgba[p] != frames[1].rgba[p] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

}  // namespace
