// A window that nobody needs to redraw costs next to nothing: a frame equal to
// the one on the screen is not drawn again, and a window out of sight draws
// nothing and runs a slow loop that any event wakes.

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/PictureStore.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UnchangedFrameFilter.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using engine::platform::NullRenderer;
using engine::platform::Quad;

Quad quadAt(float x) {
    Quad q;
    q.texture = 1;
    q.centerX = x;
    q.centerY = 10;
    q.width = 4;
    q.height = 4;
    return q;
}

void frame(engine::platform::Renderer& r, const std::vector<Quad>& quads, engine::Color background = {0, 0, 1, 1}) {
    r.beginFrame({0, 0, 0, 1}, background, 0, 0, 64, 48);
    for (const Quad& q : quads) {
        r.drawQuad(q);
    }
    r.endFrame();
}

TEST(UnchangedFrameFilter, DrawsAFrameOnlyWhenItDiffersFromTheOneOnTheScreen) {
    const struct {
        const char* name;
        std::function<void(engine::UnchangedFrameFilter&)> between;  // what happens before the second frame
        std::vector<Quad> second;
        engine::Color background;
        std::size_t framesOnScreen;
    } cases[] = {
        {"the same picture", [](engine::UnchangedFrameFilter&) {}, {quadAt(5), quadAt(9)}, {0, 0, 1, 1}, 1},
        {"a quad moved", [](engine::UnchangedFrameFilter&) {}, {quadAt(5), quadAt(9.5f)}, {0, 0, 1, 1}, 2},
        {"a quad less", [](engine::UnchangedFrameFilter&) {}, {quadAt(5)}, {0, 0, 1, 1}, 2},
        {"another background", [](engine::UnchangedFrameFilter&) {}, {quadAt(5), quadAt(9)}, {0, 1, 1, 1}, 2},
        {"the window was uncovered", [](engine::UnchangedFrameFilter& f) { f.invalidate(); },
         {quadAt(5), quadAt(9)}, {0, 0, 1, 1}, 2},
        {"a texture went away", [](engine::UnchangedFrameFilter& f) { f.destroyTexture(7); },
         {quadAt(5), quadAt(9)}, {0, 0, 1, 1}, 2},
    };
    for (const auto& c : cases) {
        NullRenderer screen(64, 48);
        engine::UnchangedFrameFilter filter(screen);
        frame(filter, {quadAt(5), quadAt(9)});
        EXPECT_TRUE(filter.presented()) << c.name;
        c.between(filter);
        frame(filter, c.second, c.background);
        EXPECT_EQ(screen.framesDrawn(), c.framesOnScreen) << c.name;
        EXPECT_EQ(filter.presented(), c.framesOnScreen == 2) << c.name;
        EXPECT_EQ(screen.lastFrame().size(), c.framesOnScreen == 2 ? c.second.size() : 2u) << c.name;
    }
}

// A desktop window as the engine sees it, whose visibility a test can change.
class DeskWindow final : public engine::platform::Window {
public:
    void pollEvents(std::vector<engine::platform::InputEvent>&) override {}
    engine::platform::Renderer& renderer() override { return screen; }
    bool paced() const override { return true; }
    bool minimized() const override { return outOfSight; }
    void waitEvents(double seconds) override { waits.push_back(seconds); }
    bool keepsLastFrame() const override { return true; }
    bool takeExposed() override {
        const bool was = exposed;
        exposed = false;
        return was;
    }

    NullRenderer screen{320, 180};
    bool outOfSight = false;
    bool exposed = false;
    std::vector<double> waits;
};

class IdleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::reset();
        auto window = std::make_unique<DeskWindow>();
        _window = window.get();
        _engine = std::make_unique<engine::Engine>(std::move(window), nullptr, engine::platform::createSdlDecoders(),
                                                   engine::EngineConfig{});
        engine::Scenes::add("Still", [](engine::Scene& scene) {
            auto& cam = scene.createObject("cam");
            cam.tag = "MainCamera";
            cam.addComponent<engine::Camera>();
            auto& picture = scene.createObject("picture");
            picture.addComponent<engine::SpriteRenderer>().sprite =
                engine::pictures().fromImage(engine::platform::Image{1, 1, {255, 255, 255, 255}}, "pixel");
        });
        _engine->loadScene("Still");
        _picture = _engine->scene().findByName("picture");
        ASSERT_NE(_picture, nullptr);
    }
    void TearDown() override {
        _engine.reset();
        engine::Scenes::clear();
        engine::Application::reset();
    }
    std::size_t drawnAfter(int frames) {
        for (int i = 0; i < frames; ++i) {
            _engine->stepFrame(1.0f / 60.0f);
        }
        return _window->screen.framesDrawn();
    }

    std::unique_ptr<engine::Engine> _engine;
    DeskWindow* _window = nullptr;
    engine::GameObject* _picture = nullptr;
};

TEST_F(IdleWindow, AStillPictureIsDrawnOnceAndAgainWhenItMovesOrIsUncovered) {
    EXPECT_EQ(drawnAfter(30), 1u) << "nothing moved after the first frame";
    _picture->transform().setPosition({0.5f, 0, 0});
    EXPECT_EQ(drawnAfter(10), 2u);
    _window->exposed = true;
    EXPECT_EQ(drawnAfter(10), 3u);
}

TEST_F(IdleWindow, OutOfSightNothingIsDrawnAndTheLoopWaitsForEvents) {
    EXPECT_EQ(drawnAfter(1), 1u);
    _window->outOfSight = true;
    _picture->transform().setPosition({0.5f, 0, 0});
    EXPECT_EQ(drawnAfter(20), 1u);
    EXPECT_TRUE(engine::Application::isMinimized()) << "sound is off meanwhile";

    _window->outOfSight = false;
    _window->exposed = true;
    EXPECT_EQ(drawnAfter(1), 2u) << "shown again, the next frame is drawn";
    EXPECT_FALSE(engine::Application::isMinimized());
}

TEST_F(IdleWindow, OutOfSightTheLoopWaitsForEventsAFewTimesASecond) {
    _window->outOfSight = true;
    int frames = 0;
    _engine->addFrameHook([&frames] {
        if (++frames == 5) {
            engine::Application::quit();
        }
    });
    EXPECT_EQ(_engine->run(), 0);
    ASSERT_EQ(_window->waits.size(), 4u) << "one wait between each two frames";
    for (const double wait : _window->waits) {
        EXPECT_GT(wait, 1.0 / 60.0);
        EXPECT_LE(wait, 0.1) << "no longer than a frame's time step may be";
    }
    EXPECT_EQ(_window->screen.framesDrawn(), 0u);
}

}  // namespace
