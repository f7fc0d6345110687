// Pictures reach the screen at the density they are drawn at; in a window
// they are decoded beside the frame loop (the sprite, with its size, is there
// at once, its texture a few frames later), and where nothing is drawn they
// are their sizes alone.

#include "engine/Assets.h"
#include "engine/ImageResample.h"
#include "engine/Log.h"
#include "engine/PictureStore.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <unistd.h>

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

// Counts the pictures it is asked to decode (and may take its time over each).
class CountingDecoders final : public engine::platform::Decoders {
public:
    explicit CountingDecoders(std::shared_ptr<std::atomic<int>> count, int millisecondsEach = 0)
        : decoded(std::move(count)), _ms(millisecondsEach) {}
    bool decodeImage(const std::string& path, Image& out) override {
        ++*decoded;
        if (_ms > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(_ms));
        }
        return _inner->decodeImage(path, out);
    }
    bool encodePng(const std::string& path, const Image& image) override { return _inner->encodePng(path, image); }
    bool renderText(const std::string& text, int pixelSize, bool bold, Image& out) override {
        return _inner->renderText(text, pixelSize, bold, out);
    }
    std::shared_ptr<std::atomic<int>> decoded;

private:
    int _ms;
    std::unique_ptr<engine::platform::Decoders> _inner = engine::platform::createSdlDecoders();
};

using Store = engine::PictureStore;
using Priority = engine::PictureStore::Priority;
using Decoding = engine::PictureStore::Decoding;

class PictureLoading : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::path(::testing::TempDir()) / ("sb-picture-loading-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir / "Pics");
        ASSERT_TRUE(_decoders->encodePng((_dir / "Pics/wide.png").string(), solid(540, 270, 255)));
        ASSERT_TRUE(_decoders->encodePng((_dir / "Pics/ghost.png").string(), solid(54, 54, 100)));
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(_decoders->encodePng((_dir / ("Pics/more" + std::to_string(i) + ".png")).string(),
                                             solid(30 + i, 20, 255)));
        }
        _root = engine::Assets::root();
        engine::Assets::setRoot(_dir.string());
    }
    void TearDown() override {
        engine::Assets::setArrivalMark({});
        engine::Assets::setRoot(_root);
        std::filesystem::remove_all(_dir);
    }
    std::pair<int, int> textureSize(const engine::Sprite& s) { return _renderer.sizes[s.textureId()]; }
    // Frames go by (a couple of milliseconds each) until the worker has nothing left, or for a second.
    static void pumpUntilIdle(Store& store) {
        for (int frame = 0; frame < 500 && store.pending() > 0; ++frame) {
            store.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::unique_ptr<engine::platform::Decoders> _decoders = engine::platform::createSdlDecoders();
    SizeRecorder _renderer;
    std::filesystem::path _dir;
    std::string _root;
};

TEST_F(PictureLoading, TexturesFollowTheDensityTheScreenDrawsAt) {
    Store store(*_decoders, Decoding::InCall);
    store.attach(&_renderer);
    store.setDrawDensity(360);  // a 720-pixel-high view
    auto wide = store.request("Pics/wide");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 540);  // the world size is the picture's own
    EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180));
    EXPECT_TRUE(_renderer.opaque[wide->textureId()]);
    EXPECT_FALSE(_renderer.opaque[store.request("Pics/ghost")->textureId()]);

    // A small change keeps the textures; fullscreen at 1080 remakes them, never above the art's own size.
    store.setDrawDensity(400);
    EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180));
    store.setDrawDensity(540);
    EXPECT_EQ(textureSize(*wide), std::make_pair(540, 270));
    store.setDrawDensity(1080);
    EXPECT_EQ(textureSize(*wide), std::make_pair(540, 270));
    EXPECT_EQ(_renderer.sizes.size(), 2u);  // old textures went

    // A limit on the density (a machine short of texture memory) holds whatever the window.
    store.setDensityLimit(270);
    EXPECT_EQ(textureSize(*wide), std::make_pair(270, 135));
    store.setDrawDensity(2160);
    EXPECT_EQ(textureSize(*wide), std::make_pair(270, 135));
}

TEST_F(PictureLoading, BesideTheFrameLoopTheSpriteComesFirstAndItsTextureAfter) {
    Store store(*_decoders, Decoding::Beside);
    store.attach(&_renderer);
    store.setDrawDensity(360);
    auto wide = store.request("Pics/wide");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 540);
    EXPECT_EQ(wide->height, 270);
    store.request("Pics/ghost", Priority::Ahead);
    store.request("Pics/ghost");
    store.unload("Pics/ghost");  // let go while in flight: dropped when it comes back
    pumpUntilIdle(store);
    EXPECT_EQ(store.pending(), 0u);
    EXPECT_FALSE(wide->texture->pending);
    EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180));
    EXPECT_EQ(_renderer.sizes.size(), 1u);

    // A missing picture is nothing at once, as before.
    EXPECT_FALSE(store.request("Pics/none"));
}

TEST_F(PictureLoading, APictureTheScreenWaitsForJumpsTheQueueAndIsThereWithinTheWait) {
    auto count = std::make_shared<std::atomic<int>>(0);
    Store store(std::make_unique<CountingDecoders>(count, 15), Decoding::Beside);
    store.attach(&_renderer);
    std::vector<std::string> ahead;
    for (int i = 0; i < 6; ++i) {
        ahead.push_back("Pics/more" + std::to_string(i));
    }
    store.requestAhead(ahead);
    store.pump();  // their headers are read: six pictures queue up, ahead
    auto wide = store.request("Pics/wide");
    ASSERT_TRUE(wide);
    EXPECT_TRUE(wide->texture->pending);
    // The frame that finds it missing waits for it, behind at most the one
    // picture the worker is already on, not behind the queue.
    EXPECT_TRUE(store.late(*wide, Store::Clock::now() + std::chrono::seconds(5)));
    EXPECT_FALSE(wide->texture->pending);
    EXPECT_NE(wide->textureId(), 0u);
    EXPECT_GT(store.pending(), 0u) << "the pictures asked for ahead are still to come";
    pumpUntilIdle(store);
    EXPECT_EQ(count->load(), 7);  // each decoded once

    // "Now" waits as long as it takes.
    auto ghost = store.request("Pics/ghost", Priority::Now);
    ASSERT_TRUE(ghost);
    EXPECT_FALSE(ghost->texture->pending);
}

TEST_F(PictureLoading, AListedRequestAheadIsMadeBesideTheFrameLoopAndLoadsEveryPictureItNames) {
    Store store(*_decoders, Decoding::Beside);
    store.attach(&_renderer);
    store.setDrawDensity(360);
    std::atomic<bool> listedOnTheLoop{true};
    const auto loop = std::this_thread::get_id();
    store.requestAhead([&listedOnTheLoop, loop] {
        listedOnTheLoop = std::this_thread::get_id() == loop;
        return std::vector<std::string>{"Pics/wide", "Pics/missing", "Pics/ghost"};
    });
    bool queued = false;
    for (int frame = 0; frame < 500; ++frame) {
        store.pump();
        queued = queued || store.pending() > 0;
        if (queued && store.pending() == 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(queued);
    EXPECT_FALSE(listedOnTheLoop.load());
    // Already made ahead: ready the moment something asks.
    auto wide = store.request("Pics/wide");
    ASSERT_TRUE(wide);
    EXPECT_FALSE(wide->texture->pending);
    EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180));
    EXPECT_EQ(store.pending(), 0u);

    // A listing still being made when everything is dropped is waited for, and its pictures never load.
    store.requestAhead([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::vector<std::string>{"Pics/ghost"};
    });
    store.clear();
    for (int frame = 0; frame < 5; ++frame) {
        store.pump();
    }
    EXPECT_EQ(store.pending(), 0u);
}

TEST_F(PictureLoading, TheFirstPictureAskedForWhileTheWindowOpensIsTheOneShown) {
    struct Case {
        float expected;             // the density the launch expected
        std::pair<int, int> first;  // the texture the first frame shows
        int decodes;                // in all, once the worker is idle
    };
    const Case cases[] = {
        {360.0f, {360, 180}, 1},  // the window opened as asked: decoded once, while it opened
        {200.0f, {200, 100}, 2},  // at another density: shown at once, then made again for it
    };
    for (const Case& c : cases) {
        auto count = std::make_shared<std::atomic<int>>(0);
        Store store(std::make_unique<CountingDecoders>(count), Decoding::Beside);
        store.setDrawDensity(c.expected);
        store.request("Pics/wide");  // no renderer yet: the window is opening
        EXPECT_FALSE(store.request("Pics/none"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        store.attach(&_renderer);
        store.setDrawDensity(360);

        auto wide = store.request("Pics/wide", Priority::Now);
        ASSERT_TRUE(wide);
        EXPECT_EQ(wide->width, 540);  // the world size is the art's, whatever was uploaded
        EXPECT_EQ(textureSize(*wide), c.first) << c.expected;
        pumpUntilIdle(store);
        EXPECT_EQ(textureSize(*wide), std::make_pair(360, 180)) << c.expected;
        EXPECT_EQ(count->load(), c.decodes) << c.expected;
    }
}

TEST_F(PictureLoading, WhereNothingIsDrawnAPictureIsItsSizeAloneTheSameSizeItsPixelsHave) {
    // Odd sizes, a picture of one pixel, and one whose pixels are cut off after a whole header.
    ASSERT_TRUE(_decoders->encodePng((_dir / "Pics/odd.png").string(), solid(333, 77, 255)));
    ASSERT_TRUE(_decoders->encodePng((_dir / "Pics/dot.png").string(), solid(1, 1, 0)));
    {
        std::ifstream in(_dir / "Pics/wide.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(bytes.size() / 2);
        std::ofstream(_dir / "Pics/cut.png", std::ios::binary) << bytes;
    }
    auto count = std::make_shared<std::atomic<int>>(0);
    engine::platform::NullRenderer counting(1280, 720);  // outlives the store, as a window does
    Store sizes(std::make_unique<CountingDecoders>(count), Decoding::SizesOnly);
    sizes.attach(&counting);
    sizes.setDrawDensity(360);  // no effect: nothing is drawn
    Store pixels(*_decoders, Decoding::InCall);
    pixels.attach(&_renderer);
    for (const char* path : {"Pics/wide", "Pics/ghost", "Pics/odd", "Pics/dot"}) {
        auto a = sizes.request(path);
        auto b = pixels.request(path);
        ASSERT_TRUE(a && b) << path;
        EXPECT_EQ(std::make_pair(a->width, a->height), std::make_pair(b->width, b->height)) << path;
        EXPECT_EQ(std::make_pair(a->texture->width, a->texture->height), textureSize(*b)) << path;
        EXPECT_NE(a->textureId(), 0u) << path;
        EXPECT_FALSE(a->texture->pending) << path;
    }
    EXPECT_FALSE(sizes.request("Pics/none"));
    EXPECT_FALSE(sizes.request("Pics/wide", Priority::Ahead) == nullptr) << "known pictures are found ahead too";
    EXPECT_EQ(sizes.request("Pics/more0", Priority::Ahead), nullptr) << "ahead does nothing where nothing is decoded";
    // Damaged pixels: both stores keep the size the header gives; the one that decodes says so once.
    static int doesNotDecode = 0;
    doesNotDecode = 0;
    engine::setLogSink([](const char* line) {
        doesNotDecode += std::string(line).find("\"Pics/cut\" does not decode") != std::string::npos ? 1 : 0;
    });
    auto cutSize = sizes.request("Pics/cut");
    auto cutPixels = pixels.request("Pics/cut");
    ASSERT_TRUE(cutSize && cutPixels);
    EXPECT_EQ(cutSize->width, cutPixels->width);
    EXPECT_EQ(cutPixels->textureId(), 0u);
    EXPECT_FALSE(cutPixels->texture->pending);
    pixels.request("Pics/cut");
    engine::setLogSink(nullptr);
    EXPECT_EQ(doesNotDecode, 1);
    EXPECT_EQ(count->load(), 0) << "a store that keeps sizes decodes nothing";
}

}  // namespace

namespace {

TEST_F(PictureLoading, APictureWhoseFileIsOnItsWayWaitsForItAtItsDrawnSize) {
    // The page's files come after it starts: the sizes list says how big each is drawn.
    std::ofstream(_dir / "picture-sizes") << "Pics/late 108 54\n";
    engine::Assets::setRoot(_dir.string());
    engine::Assets::setArrivalMark("all-files-here");
    Store store(*_decoders, Decoding::InCall);
    store.attach(&_renderer);
    auto late = store.request("Pics/late");
    ASSERT_TRUE(late) << "not missing: on its way";
    EXPECT_TRUE(late->texture->awaitingFile);
    EXPECT_FLOAT_EQ(late->worldSize().x, 108.0f / late->pixelsPerUnit);
    EXPECT_EQ(store.awaitingFiles(), 1u);
    EXPECT_FALSE(store.late(*late, Store::Clock::now()));
    store.pump();
    EXPECT_EQ(store.awaitingFiles(), 1u) << "still on its way";

    // The file comes (a smaller copy), then the mark: the picture is made from it, at its drawn size.
    ASSERT_TRUE(_decoders->encodePng((_dir / "Pics/late.png").string(), solid(72, 36, 255)));
    EXPECT_TRUE(store.finishArrived(Store::Clock::now() + std::chrono::seconds(5)));
    EXPECT_FALSE(late->texture->awaitingFile);
    EXPECT_FALSE(late->texture->pending);
    EXPECT_EQ(textureSize(*late), std::make_pair(72, 36));
    EXPECT_FLOAT_EQ(late->worldSize().x, 108.0f / late->pixelsPerUnit);

    // Once every file has come, a picture that is not there is missing, as on the desktop.
    auto gone = store.request("Pics/gone");
    std::ofstream(_dir / "all-files-here") << "";
    store.pump();
    EXPECT_FALSE(gone) << "not in the sizes list: missing at once";
    EXPECT_FALSE(engine::Assets::mayArrive());
}

}  // namespace

namespace {

TEST_F(PictureLoading, AFolderWhoseFilesAreOnTheirWayListsThePicturesTheSizesListNames) {
    // The intro asks for the title's pictures ahead by folder before their package has come.
    std::ofstream(_dir / "picture-sizes") << "Pics/Title/logo 108 54\nPics/Titles/other 10 10\nPics/run 10 10\n";
    std::filesystem::create_directories(_dir / "Pics/Title");
    ASSERT_TRUE(_decoders->encodePng((_dir / "Pics/Title/here.png").string(), solid(4, 4, 255)));
    engine::Assets::setRoot(_dir.string());
    engine::Assets::setArrivalMark("all-files-here");
    EXPECT_EQ(engine::Assets::listPictures("Pics/Title"), (std::vector<std::string>{"Pics/Title/here", "Pics/Title/logo"}));

    // Every file has come: the folder is what is on disk.
    std::ofstream(_dir / "all-files-here") << "";
    EXPECT_EQ(engine::Assets::listPictures("Pics/Title"), (std::vector<std::string>{"Pics/Title/here"}));
}

}  // namespace
