// What the game costs per frame, each beside the floor it is measured against
// in the same run (bench/run.sh divides one by the other):
//   simulation: a headless frame of autoplay at top speed with long mixed
//               rows, against an engine frame of an empty scene (and the
//               built-in player's own part of that frame);
//   drawing:    the CPU time of a frame in play at 1280x720 through the
//               offscreen renderer, against a frame that only clears and presents.
#include "GameRun.h"

#include "engine/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float FRAME = 1.0f / 60.0f;

engine::EngineConfig headlessConfig() {
    engine::EngineConfig config;
    config.headless = true;
    return config;
}

std::unique_ptr<engine::platform::Window> offscreen() {
    std::string error;
    auto window = engine::platform::createOffscreenWindow(1280, 720, &error);
    if (!window) {
        std::fprintf(stderr, "no offscreen window: %s\n", error.c_str());
        std::exit(1);
    }
    return window;
}

// Floor of the simulation: the engine's own frame with nothing in the scene.
void BM_SimFloor_EmptySceneFrame(benchmark::State& state) {
    engine::Engine e(engine::platform::createHeadlessWindow(1280, 720), engine::platform::makeSilentAudioDevice(),
                     engine::platform::createSdlDecoders(), headlessConfig());
    engine::Scenes::add("Empty", [](engine::Scene&) {});
    e.loadScene("Empty");
    for (auto _ : state) {
        e.stepFrame(FRAME);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimFloor_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

// Headless autoplay at top speed. Game overs and restarts are part of play.
void BM_Sim_AutoplayTopSpeed(benchmark::State& state) {
    benchrun::GameRun run(engine::platform::createHeadlessWindow(1280, 720), headlessConfig(), true);
    if (!run.stepUntilInGame()) {
        state.SkipWithError("no run started");
        return;
    }
    long inGame = 0;
    const double autoplayerBefore = run.autoplayerSeconds;
    const auto from = std::chrono::steady_clock::now();
    for (auto _ : state) {
        run.engine->stepFrame(FRAME);
        inGame += run.inGame() ? 1 : 0;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    const double autoplayer = run.autoplayerSeconds - autoplayerBefore;
    // The built-in player's part of each frame, in microseconds and as a share of the frame.
    state.counters["autoplayer_us"] = autoplayer * 1e6 / double(state.iterations());
    state.counters["autoplayer_share"] = wall > 0 ? autoplayer / wall : 0;
    state.SetItemsProcessed(state.iterations());
    state.counters["in_game"] = double(inGame) / double(state.iterations());
    state.counters["objects"] = double(run.engine->scene().objects().size());
}
BENCHMARK(BM_Sim_AutoplayTopSpeed)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Floor of the drawing: clear the 1280x720 offscreen target and present it.
void BM_DrawFloor_ClearAndPresent(benchmark::State& state) {
    auto window = offscreen();
    engine::platform::Renderer& r = window->renderer();
    for (auto _ : state) {
        r.beginFrame({0, 0, 0, 1}, {0.5f, 0.7f, 0.9f, 1}, 0, 0, r.outputWidth(), r.outputHeight());
        r.endFrame();
    }
}
BENCHMARK(BM_DrawFloor_ClearAndPresent)->Unit(benchmark::kMicrosecond);

// A frame in play, drawn: the whole frame (update and draw) at top speed.
void BM_Draw_InPlay1280x720(benchmark::State& state) {
    engine::EngineConfig config = headlessConfig();
    config.drawEveryFrame = true;
    benchrun::GameRun run(offscreen(), config, true);
    if (!run.stepUntilInGame()) {
        state.SkipWithError("no run started");
        return;
    }
    for (auto _ : state) {
        run.engine->stepFrame(FRAME);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Draw_InPlay1280x720)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
