// Pictures reach the screen at the density they are drawn at, and in a window
// they are decoded beside the frame loop: the sprite (with its size) is there
// at once, its texture a few frames later.

#include "engine/ImageResample.h"
#include "engine/Resources.h"
#include "engine/platform/Backends.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

namespace {

using engine::platform::Image;
using engine::platform::TextureId;

// Remembers the size of every texture alive, as a renderer that really draws would be given them.
class SizeRecorder final : public engine::platform::Renderer {
public:
    TextureId createTexture(const Image& image) override {
        sizes[next] = {image.width, image.height};
        opaque[next] = image.opaque;
        return next++;
    }
    void destroyTexture(TextureId texture) override { sizes.erase(texture); }
    int outputWidth() const override { return 1280; }
    int outputHeight() const override { return 720; }
    void beginFrame(engine::Color, engine::Color, int, int, int, int) override {}
    void drawQuad(const engine::platform::Quad&) override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }

    std::map<TextureId, std::pair<int, int>> sizes;
    std::map<TextureId, bool> opaque;
    TextureId next = 1;
};

Image solid(int w, int h, std::uint8_t alpha) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 255);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = alpha;
    }
    return image;
}

struct ResampleCase {
    const char* what;
    Image in;
    int w, h;
    std::vector<std::uint8_t> expected;  // first output pixel
};

TEST(ImageResample, AveragesByAreaWithoutDarkeningTransparentEdges) {
    Image checker = solid(2, 2, 255);
    for (int i : {0, 3}) {  // two (almost) black pixels on the diagonal
        checker.rgba[std::size_t(i) * 4] = checker.rgba[std::size_t(i) * 4 + 1] = checker.rgba[std::size_t(i) * 4 + 2] = 1;
    }
    Image edge = solid(2, 1, 255);
    edge.rgba = {255, 255, 255, 255, 0, 0, 0, 0};  // white beside transparent black
    Image thirds = solid(3, 1, 255);
    thirds.rgba = {0, 0, 0, 255, 90, 90, 90, 255, 255, 255, 255, 255};
    const ResampleCase cases[] = {
        {"a checker shrinks to its mean", checker, 1, 1, {128, 128, 128, 255}},
        {"transparent black does not darken white", edge, 1, 1, {255, 255, 255, 128}},
        {"three pixels to two: the middle one is shared", thirds, 2, 1, {30, 30, 30, 255}},
    };
    for (const ResampleCase& c : cases) {
        const Image out = engine::resampleImage(c.in, c.w, c.h);
        ASSERT_EQ(out.width, c.w) << c.what;
        ASSERT_EQ(out.height, c.h) << c.what;
        EXPECT_EQ(std::vector<std::uint8_t>(out.rgba.begin(), out.rgba.begin() + 4), c.expected) << c.what;
    }
    EXPECT_TRUE(engine::imageIsOpaque(checker));
    EXPECT_FALSE(engine::imageIsOpaque(edge));
}

class PictureLoading : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::path(::testing::TempDir()) / "sb-picture-loading";
        std::filesystem::create_directories(_dir / "Pics");
        ASSERT_TRUE(_decoders->encodePng((_dir / "Pics/wide.png").string(), solid(540, 270, 255)));
        ASSERT_TRUE(_decoders->encodePng((_dir / "Pics/ghost.png").string(), solid(54, 54, 100)));
        _root = engine::Resources::root();
        engine::Resources::setRoot(_dir.string());
        engine::Resources::attach(_decoders.get(), &_renderer, nullptr);
    }
    void TearDown() override {
        engine::Resources::attach(nullptr, nullptr, nullptr);
        engine::Resources::setRoot(_root);
        std::filesystem::remove_all(_dir);
    }
    std::pair<int, int> textureSize(const engine::Sprite& s) { return _renderer.sizes[s.textureId()]; }
    // Frames go by (a couple of milliseconds each) until the worker has nothing left, or for a second.
    static void pumpUntilIdle() {
        for (int frame = 0; frame < 500 && engine::Resources::picturesPending() > 0; ++frame) {
            engine::Resources::pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::unique_ptr<engine::platform::Decoders> _decoders = engine::platform::createSdlDecoders();
    SizeRecorder _renderer;
    std::filesystem::path _dir;
    std::string _root;
};

TEST_F(PictureLoading, TexturesFollowTheDensityTheScreenDrawsAt) {
    engine::Resources::setDrawDensity(360);  // a 720-pixel-high view
    auto wide = engine::Resources::loadSprite("Pics/wide");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 540);  // the world size is the picture's own
    EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180));
    EXPECT_TRUE(_renderer.opaque[wide->textureId()]);
    EXPECT_FALSE(_renderer.opaque[engine::Resources::loadSprite("Pics/ghost")->textureId()]);

    // A small change keeps the textures; fullscreen at 1080 remakes them, never above the art's own size.
    engine::Resources::setDrawDensity(400);
    EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180));
    engine::Resources::setDrawDensity(540);
    EXPECT_EQ(textureSize(*wide), std::make_pair(540, 270));
    engine::Resources::setDrawDensity(1080);
    EXPECT_EQ(textureSize(*wide), std::make_pair(540, 270));
    EXPECT_EQ(_renderer.sizes.size(), 2u);  // old textures went
}

TEST_F(PictureLoading, InAWindowTheSpriteComesFirstAndItsTextureAfter) {
    engine::Resources::setDrawDensity(360);
    engine::Resources::setAsync(true);
    auto wide = engine::Resources::loadSprite("Pics/wide");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 540);
    EXPECT_EQ(wide->height, 270);
    engine::Resources::preload("Pics/ghost");
    engine::Resources::loadSprite("Pics/ghost");
    engine::Resources::unload("Pics/ghost");  // let go while in flight: dropped when it comes back
    pumpUntilIdle();
    EXPECT_EQ(engine::Resources::picturesPending(), 0u);
    EXPECT_FALSE(wide->texture->pending);
    EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180));
    EXPECT_EQ(_renderer.sizes.size(), 1u);

    // A missing picture is nothing at once, as before.
    EXPECT_FALSE(engine::Resources::loadSprite("Pics/none"));
}

// Counts the pictures it is asked to decode, for telling whose decoders did the work.
class CountingDecoders final : public engine::platform::Decoders {
public:
    explicit CountingDecoders(std::shared_ptr<std::atomic<int>> count) : decoded(std::move(count)) {}
    bool decodeImage(const std::string& path, Image& out) override {
        ++*decoded;
        return _inner->decodeImage(path, out);
    }
    bool encodePng(const std::string& path, const Image& image) override { return _inner->encodePng(path, image); }
    bool renderText(const std::string& text, int pixelSize, bool bold, Image& out) override {
        return _inner->renderText(text, pixelSize, bold, out);
    }
    std::shared_ptr<std::atomic<int>> decoded;

private:
    std::unique_ptr<engine::platform::Decoders> _inner = engine::platform::createSdlDecoders();
};

TEST_F(PictureLoading, AListedPreloadIsMadeBesideTheFrameLoopAndLoadsEveryPictureItNames) {
    engine::Resources::setDrawDensity(360);
    engine::Resources::setAsync(true);
    std::atomic<bool> listedOnTheLoop{true};
    const auto loop = std::this_thread::get_id();
    engine::Resources::preloadListed([&listedOnTheLoop, loop] {
        listedOnTheLoop = std::this_thread::get_id() == loop;
        return std::vector<std::string>{"Pics/wide", "Pics/missing", "Pics/ghost"};
    });
    bool queued = false;
    for (int frame = 0; frame < 500; ++frame) {
        engine::Resources::pump();
        queued = queued || engine::Resources::picturesPending() > 0;
        if (queued && engine::Resources::picturesPending() == 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(queued);
    EXPECT_FALSE(listedOnTheLoop.load());
    // Already made by the preload: ready the moment something asks.
    auto wide = engine::Resources::loadSprite("Pics/wide");
    ASSERT_TRUE(wide);
    EXPECT_FALSE(wide->texture->pending);
    EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180));
    EXPECT_EQ(engine::Resources::picturesPending(), 0u);

    // A listing still being made when everything is dropped is waited for, and its pictures never load.
    engine::Resources::preloadListed([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::vector<std::string>{"Pics/ghost"};
    });
    engine::Resources::clear();
    for (int frame = 0; frame < 5; ++frame) {
        engine::Resources::pump();
    }
    EXPECT_EQ(engine::Resources::picturesPending(), 0u);
}

TEST_F(PictureLoading, TheFirstPictureDecodedWhileTheWindowOpensIsTheOneShown) {
    // Started before the engine attaches (which clears the cache): it must survive that.
    engine::Resources::attach(nullptr, nullptr, nullptr);
    // The early decoders go with the thread that used them; the counts stay here.
    auto earlyCount = std::make_shared<std::atomic<int>>(0);
    auto ownCount = std::make_shared<std::atomic<int>>(0);
    engine::Resources::decodeEarly("Pics/wide", std::make_unique<CountingDecoders>(earlyCount));
    engine::Resources::decodeEarly("Pics/none",
                                   std::make_unique<CountingDecoders>(std::make_shared<std::atomic<int>>(0)));
    CountingDecoders own(ownCount);
    engine::Resources::attach(&own, &_renderer, nullptr);
    engine::Resources::setDrawDensity(360);
    engine::Resources::setAsync(true);

    auto wide = engine::Resources::loadSpriteNow("Pics/wide");
    ASSERT_TRUE(wide);
    EXPECT_EQ(earlyCount->load(), 1);
    EXPECT_EQ(ownCount->load(), 0);  // not decoded a second time
    EXPECT_EQ(wide->width, 540);
    EXPECT_EQ(wide->height, 270);
    EXPECT_FALSE(wide->texture->pending);
    EXPECT_EQ(textureSize(*wide), std::make_pair(540, 270));  // shown at once, at full size
    pumpUntilIdle();
    EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180));  // then at the screen's density
    EXPECT_EQ(ownCount->load(), 0);

    // An early picture that failed leaves the ordinary path to say so.
    EXPECT_FALSE(engine::Resources::loadSpriteNow("Pics/none"));
    EXPECT_EQ(ownCount->load(), 1);
    engine::Resources::attach(nullptr, nullptr, nullptr);
}

TEST_F(PictureLoading, AnEarlyPictureShrunkForTheWindowIsShownAtItsDensityWithNothingLeftToDo) {
    struct Case {
        float expected;             // the density the launch expected
        std::pair<int, int> first;  // the texture the first frame shows
        int ownDecodes;             // decodes by the engine's own decoders
    };
    const Case cases[] = {
        {360.0f, {360, 180}, 0},  // the window opened as asked: shrunk once, beside the window's opening
        {200.0f, {540, 270}, 1},  // it opened at another density: decoded again, full size, shrunk later
    };
    for (const Case& c : cases) {
        engine::Resources::attach(nullptr, nullptr, nullptr);
        auto earlyCount = std::make_shared<std::atomic<int>>(0);
        auto ownCount = std::make_shared<std::atomic<int>>(0);
        engine::Resources::decodeEarly("Pics/wide", std::make_unique<CountingDecoders>(earlyCount), c.expected);
        CountingDecoders own(ownCount);
        engine::Resources::attach(&own, &_renderer, nullptr);
        engine::Resources::setDrawDensity(360);
        engine::Resources::setAsync(true);

        auto wide = engine::Resources::loadSpriteNow("Pics/wide");
        ASSERT_TRUE(wide);
        EXPECT_EQ(earlyCount->load(), 1);
        EXPECT_EQ(ownCount->load(), c.ownDecodes) << c.expected;
        EXPECT_EQ(wide->width, 540);  // the world size is the art's, whatever was uploaded
        EXPECT_EQ(textureSize(*wide), c.first) << c.expected;
        pumpUntilIdle();
        EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180)) << c.expected;
        EXPECT_EQ(ownCount->load(), c.ownDecodes) << "shrunk from the pixels already decoded";
        wide.reset();
    }
    engine::Resources::attach(nullptr, nullptr, nullptr);
}

}  // namespace
