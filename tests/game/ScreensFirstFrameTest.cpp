// Every screen a player opens has its pictures on its first frame: what a
// screen may open next is decoded while the screen before it shows. Played
// with a window's way of decoding (beside the frame loop) on a machine where
// the screens' big pictures take longer to decode than a frame waits for a
// late one, so a picture that was not asked for ahead shows up as a frame
// drawn without it.

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/PictureStore.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Headless.h"
#include "tests/game/TitleTestScene.h"
#include "ui/ShopControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using GC = GameController;

// The real decoders, slower than a frame waits for a late picture for the
// pictures in the folders given, at their own speed for the rest.
class SlowDecoders final : public engine::platform::Decoders {
public:
    explicit SlowDecoders(std::vector<std::string> slowFolders) : _slow(std::move(slowFolders)) {}
    bool decodeImage(const std::string& path, engine::platform::Image& out) override {
        for (const std::string& slow : _slow) {
            if (path.find(slow) != std::string::npos) {
                std::this_thread::sleep_for(std::chrono::milliseconds(12));
                break;
            }
        }
        return _inner->decodeImage(path, out);
    }
    bool encodePng(const std::string& path, const engine::platform::Image& image) override {
        return _inner->encodePng(path, image);
    }
    bool renderText(const std::string& text, int pixelSize, bool bold, engine::platform::Image& out) override {
        return _inner->renderText(text, pixelSize, bold, out);
    }

private:
    std::vector<std::string> _slow;
    std::unique_ptr<engine::platform::Decoders> _inner = engine::platform::createSdlDecoders();
};

// Slow for the pictures of the screens a player opens later and of the bears' runs.
std::unique_ptr<SlowDecoders> slowScreenDecoders() {
    return std::make_unique<SlowDecoders>(std::vector<std::string>{
        "/UI/Pause/", "/UI/Credits/", "/UI/Shop/", "/Sprites/Shop/", "/Sprites/Bears/", "/UI/GameOver/"});
}

class ScreensFirstFrame : public titletest::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        engine_.reset();
        engine::Application::reset();
        engine::EngineConfig config;
        config.headless = true;
        config.drawEveryFrame = true;
        auto window = std::make_unique<engine::platform::HeadlessWindow>(1280, 720);
        window_ = window.get();
        engine_ = std::make_unique<engine::Engine>(
            std::move(window), engine::platform::makeSilentAudioDevice(), engine::platform::createSdlDecoders(),
            config,
            std::make_unique<engine::PictureStore>(slowScreenDecoders(),
                                                   engine::PictureStore::Decoding::Beside));
        ShopControl::resetStatics();
    }

    // Frames at a window's pace, about 60 a second.
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    // The player looks at the screen for as long as it takes the worker to
    // finish what was asked for ahead (bounded).
    void lookAWhile() {
        for (int i = 0; i < 6000 && engine_->pictures().pending() > 0; ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(engine_->pictures().pending(), 0u);
    }
    void tapOn(engine::GameObject* button) {
        ASSERT_NE(button, nullptr);
        const engine::Vec3 at = button->transform().position();
        tap({at.x, at.y}, 4);
    }
    template <typename Done>
    bool playUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            play(1);
        }
        return done();
    }
    long without() const { return engine_->framesDrawnWithout(); }
};

TEST_F(ScreensFirstFrame, EveryScreenOpensWithItsPictures) {
    // The intro plays a moment, then a tap goes to the title.
    ASSERT_TRUE(engine_->loadScene("Intro"));
    play(40);
    tap({0, 0}, 2);
    ASSERT_TRUE(playUntil([&] { return gc() != nullptr && gc()->state == GC::START_MENU; }, 600));
    lookAWhile();
    const long atTitle = without();

    // The credits and the pause panel were decoded while the title showed.
    gc()->showCredits();
    play(30);
    EXPECT_EQ(without(), atTitle) << "the credits";
    gc()->hideCredits();
    play(30);

    // The shop's pictures were decoded once its button was up.
    tapOn(title()->_btnShop.get());
    ASSERT_TRUE(playUntil([&] { return gc()->state == GC::SHOP; }, 60));
    play(30);
    EXPECT_EQ(without(), atTitle) << "the shop";

    // The next bear comes on stage; once the player picks it, its run frames are there.
    lookAWhile();
    GC::unlockBear(GC::BEAR_KUALA);
    tapOn(scene().findByName("ButtonNextBear"));
    play(60);
    lookAWhile();
    ASSERT_EQ(GC::bearType(), GC::BEAR_KUALA);
    engine::GameObject* shop = scene().findByName("Shop");
    ASSERT_NE(shop, nullptr);
    tapOn(shop->getComponent<ShopControl>()->_buyBtn.get());
    ASSERT_TRUE(playUntil([&] { return gc()->state == GC::ROLL_IN || gc()->state == GC::IN_GAME; }, 120));
    ASSERT_TRUE(playUntil([&] { return gc()->state == GC::IN_GAME; }, 600));
    EXPECT_EQ(without(), atTitle) << "the chosen bear's roll-in";

    // A run cannot open the shop: its pictures are not kept for it.
    EXPECT_FALSE(engine_->pictures().keeps("Sprites/UI/Shop/panel"));
    EXPECT_FALSE(engine_->pictures().keeps("Sprites/UI/Shop/curtain_00"));
    EXPECT_TRUE(engine_->pictures().keeps("Sprites/UI/GameOver/panel")) << "what the run may show next is";

    gc()->pauseToggle();
    play(10);
    EXPECT_EQ(without(), atTitle) << "the pause panel";
    gc()->pauseToggle();
    play(10);

    // The run is over; the game-over menu's shop button asks for the shop
    // again while the player looks at the menu.
    gc()->quitGame();
    ASSERT_TRUE(playUntil([&] { return scene().findByName("shop") != nullptr; }, 120));
    play(10);
    EXPECT_EQ(without(), atTitle) << "the game-over menu, asked for as the run began";
    lookAWhile();
    EXPECT_TRUE(engine_->pictures().keeps("Sprites/UI/Shop/panel"));
    gc()->showShop();
    play(30);
    EXPECT_EQ(without(), atTitle) << "the shop from the game-over menu";
}


// The title's pictures and the slope's decode slower than a frame waits for a
// late one, as on the page, where pictures are decoded in the frame loop itself.
std::unique_ptr<SlowDecoders> slowTitleDecoders() {
    return std::make_unique<SlowDecoders>(std::vector<std::string>{"/UI/Title/", "/World/"});
}

class HeldForLatePictures : public titletest::GameScene {
protected:
    void makeEngine(bool hold) {
        engine_.reset();
        engine::Application::reset();
        engine::EngineConfig config;
        config.headless = true;
        config.drawEveryFrame = true;
        config.holdForLatePictures = hold;
        auto window = std::make_unique<engine::platform::HeadlessWindow>(1280, 720);
        window_ = window.get();
        engine_ = std::make_unique<engine::Engine>(
            std::move(window), engine::platform::makeSilentAudioDevice(), engine::platform::createSdlDecoders(),
            config,
            std::make_unique<engine::PictureStore>(slowTitleDecoders(),
                                                   engine::PictureStore::Decoding::Beside));
    }
    // Display frames at about 60 a second, as the page runs them: a held frame
    // is given a slice of decoding before the next frame of the game.
    void display(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (engine_->heldForPictures() &&
                !engine_->finishLatePictures(engine::PictureStore::Clock::now() + std::chrono::milliseconds(8))) {
                ++held;
            } else {
                step();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
    }
    // The intro is tapped away at its second frame, and the title shows a second.
    void tapThroughToTheTitle() {
        ASSERT_TRUE(engine_->loadScene("Intro"));
        display(2);
        tap({0, 0}, 2);
        for (int i = 0; i < 600 && (gc() == nullptr || gc()->state != GameController::START_MENU); ++i) {
            display(1);
        }
        ASSERT_NE(gc(), nullptr);
        ASSERT_EQ(gc()->state, GameController::START_MENU);
        display(60);
    }
    long held = 0;
};

TEST_F(HeldForLatePictures, TheTitleTappedToAtOnceWaitsForItsPicturesInsteadOfDrawingWithoutThem) {
    struct Case {
        bool hold;
        bool drawnWithout;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.hold ? "held for late pictures" : "drawn without them");
        makeEngine(c.hold);
        held = 0;
        tapThroughToTheTitle();
        EXPECT_EQ(engine_->framesDrawnWithout() > 0, c.drawnWithout);
        EXPECT_EQ(held > 0, c.hold) << "display frames that kept the frame before";
        EXPECT_FALSE(engine_->heldForPictures());
    }
}

TEST_F(HeldForLatePictures, APictureThatNeverComesHoldsTheFrameHalfASecondThenIsDrawnWithout) {
    makeEngine(true);
    engine::Scenes::add("Orphan", [](engine::Scene& scene) {
        auto& cam = scene.createObject("cam");
        cam.tag = "MainCamera";
        cam.addComponent<engine::Camera>();
        // Its decoding was dropped (no store knows it): it will never come.
        auto sprite = engine::pictures().fromImage(engine::platform::Image{1, 1, {255, 255, 255, 255}}, "Pics/never");
        sprite->texture->pending = true;
        scene.createObject("never").addComponent<engine::SpriteRenderer>().sprite = sprite;
    });
    ASSERT_TRUE(engine_->loadScene("Orphan"));
    static std::vector<std::string> lines;
    lines.clear();
    engine::setLogSink([](const char* line) { lines.emplace_back(line); });
    display(150);
    engine::setLogSink(nullptr);
    // Held about half a second (at least 16 ms a held display frame), then the game goes on without it.
    EXPECT_GE(held, 5);
    EXPECT_LE(held, 75);
    EXPECT_GE(engine_->framesDrawnWithout(), 50);
    EXPECT_FALSE(engine_->heldForPictures());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                  return l.find("\"Pics/never\" is not decoded after 500 ms") != std::string::npos;
              }),
              1);
}

}  // namespace
