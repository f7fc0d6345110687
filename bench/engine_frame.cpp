// What one engine frame costs: 200 drawn objects that move, 50 colliders in
// contact tests, and the sort of the draw list, on the headless backend.
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/PictureStore.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/platform/Backends.h"
#include "game/Tags.h"

#include <benchmark/benchmark.h>

namespace {

// Every Drifter moves on each step, so positions keep changing for the collider tests and the draw
// list.
class Drifter final : public engine::Component {
public:
    engine::Vec3 velocity;
    void update() override {
        engine::Vec3 p = transform().localPosition + velocity * engine::Time::deltaTime();
        // Only the right edge wraps, because makeScene hands out positive x speeds alone. At 1.5
        // units a second a 1/60 s step is 0.025, so x = 1.99 goes to 2.015 and restarts at -2.
        if (p.x > 2) {
            p.x = -2;
        }
        transform().localPosition = p;
        transform().rotate(30 * engine::Time::deltaTime());
    }
};

std::unique_ptr<engine::Engine> makeScene(bool draw) {
    engine::EngineConfig config;
    config.headless = true;
    config.drawEveryFrame = draw;
    auto e = std::make_unique<engine::Engine>(engine::platform::createHeadlessWindow(1280, 720),
                                              engine::platform::makeSilentAudioDevice(),
                                              engine::platform::createSdlDecoders(), config);
    engine::Scenes::add("Bench", [](engine::Scene& scene) {
        engine::SortingLayers::set({"BG", "Default", "Ball", "GUI"});
        auto& cam = scene.createObject("cam");
        cam.tag = tags::MAIN_CAMERA;
        cam.addComponent<engine::Camera>();
        engine::platform::Image img{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
        auto sprite = engine::pictures().fromImage(img, "bench");
        engine::Random::seed(1);
        for (int i = 0; i < 200; ++i) {
            auto& o = scene.createObject("o");
            o.transform().localPosition = {engine::Random::range(-2.0f, 2.0f), engine::Random::range(-1.0f, 1.0f), 0};
            auto& sr = o.addComponent<engine::SpriteRenderer>();
            sr.sprite = sprite;
            sr.setSortingLayerName(i % 3 == 0 ? "Ball" : "BG");
            sr.sortingOrder = engine::Random::range(0, 10);
            o.addComponent<Drifter>().velocity = {engine::Random::range(0.5f, 1.5f), 0, 0};
            if (i < 50) {
                o.addComponent<engine::BoxCollider2D>().size = {0.1f, 0.1f};
            }
        }
    });
    e->loadScene("Bench");
    return e;
}

// The scene is built outside the timed loop. The fixed step makes the motion depend on the frame
// count, not on the speed of the machine.
void BM_EngineFrame(benchmark::State& state) {
    auto e = makeScene(state.range(0) != 0);
    for (auto _ : state) {
        e->stepFrame(1.0f / 60.0f);
    }
    state.SetLabel(state.range(0) != 0 ? "with draw list" : "update and contacts");
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One iteration is 600 steps, ten seconds of game time, so divide the reported time by 600 for one
// frame: 3 ms means 5 microseconds.
void BM_EmptySceneFrames600(benchmark::State& state) {
    engine::EngineConfig config;
    config.headless = true;
    engine::Engine e(engine::platform::createHeadlessWindow(1280, 720), engine::platform::makeSilentAudioDevice(),
                     engine::platform::createSdlDecoders(), config);
    engine::Scenes::add("Empty", [](engine::Scene&) {});
    e.loadScene("Empty");
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) {
            e.stepFrame(1.0f / 60.0f);
        }
    }
}
BENCHMARK(BM_EmptySceneFrames600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
