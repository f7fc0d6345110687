// What the game costs per frame, each beside the floor it is measured against
// in the same run (bench/run.sh divides one by the other):
//   simulation: a headless frame of autoplay at top speed with long mixed
//               rows, against an engine frame of an empty scene; split into
//               the game without the built-in player (the player's input of
//               a recorded run replayed) and the built-in player on its own
//               (the time inside its input hook);
//   drawing:    the CPU time of a frame in play at 1280x720 through the
//               offscreen renderer, against a frame that only clears and presents.
#include "GameRun.h"

#include "engine/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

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

// The frames the three simulation figures cover: a launch of RECORDED frames
// from its first frame in play on, so that the game with its player, the game
// alone and the player alone are the same frames (pictures decoded the first
// time they show, game overs and restarts included).
constexpr int RECORDED = 60 * 60 * 3;
constexpr int MEASURED = RECORDED - 60 * 30;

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
    // (autoplayer_share compares the player's CPU time with the frames' wall time.)
    const double autoplayer = run.autoplayerSeconds - autoplayerBefore;
    // The built-in player's part of each frame, in microseconds and as a share of the frame.
    state.counters["autoplayer_us"] = autoplayer * 1e6 / double(state.iterations());
    state.counters["autoplayer_share"] = wall > 0 ? autoplayer / wall : 0;
    state.SetItemsProcessed(state.iterations());
    state.counters["in_game"] = double(inGame) / double(state.iterations());
    state.counters["objects"] = double(run.engine->scene().objects().size());
}
BENCHMARK(BM_Sim_AutoplayTopSpeed)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED);

// The built-in player's input, frame by frame, for a launch of RECORDED frames.
using Recording = std::vector<std::vector<engine::platform::InputEvent>>;

// Plays a launch with the built-in player, keeping what it pressed and how long
// each of its frames took it. Made once, shared by the two benchmarks below.
struct PlayerRecording {
    Recording events;
    std::vector<double> playerSeconds;
    int firstInGame = -1;
    double inGameShare = 0;
};

const PlayerRecording& recording() {
    static const PlayerRecording made = [] {
        PlayerRecording r;
        benchrun::GameRun run(engine::platform::createHeadlessWindow(1280, 720), headlessConfig(), true);
        auto player = run.engine->inputHook();
        run.engine->setInputHook([&r, player](std::vector<engine::platform::InputEvent>& out) {
            const std::size_t before = out.size();
            const double t0 = benchrun::threadSeconds();
            player(out);
            r.playerSeconds.push_back(benchrun::threadSeconds() - t0);
            r.events.emplace_back(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
        });
        long inGame = 0;
        for (int i = 0; i < RECORDED; ++i) {
            run.engine->stepFrame(FRAME);
            if (run.inGame()) {
                ++inGame;
                if (r.firstInGame < 0) {
                    r.firstInGame = i;
                }
            }
        }
        r.inGameShare = double(inGame) / RECORDED;
        return r;
    }();
    return made;
}

// The game alone: the recorded launch replayed with no player thinking, from the first frame in play on.
void BM_Sim_GameWithoutPlayer(benchmark::State& state) {
    const PlayerRecording& rec = recording();
    if (rec.firstInGame < 0) {
        state.SkipWithError("the recorded launch never played");
        return;
    }
    benchrun::GameRun run(engine::platform::createHeadlessWindow(1280, 720), headlessConfig(), true);
    std::size_t frame = 0;
    run.engine->setInputHook([&rec, &frame](std::vector<engine::platform::InputEvent>& out) {
        if (frame < rec.events.size()) {
            out.insert(out.end(), rec.events[frame].begin(), rec.events[frame].end());
        }
        ++frame;
    });
    while (frame < static_cast<std::size_t>(rec.firstInGame)) {
        run.engine->stepFrame(FRAME);
    }
    long inGame = 0;
    for (auto _ : state) {
        run.engine->stepFrame(FRAME);
        inGame += run.inGame() ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["in_game"] = double(inGame) / double(state.iterations());
}
BENCHMARK(BM_Sim_GameWithoutPlayer)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED);

// The built-in player alone: its time per frame over the same recorded launch, from the first frame in play on.
void BM_Sim_PlayerAlone(benchmark::State& state) {
    const PlayerRecording& rec = recording();
    std::size_t frame = rec.firstInGame > 0 ? static_cast<std::size_t>(rec.firstInGame) : 0;
    for (auto _ : state) {
        state.SetIterationTime(frame < rec.playerSeconds.size() ? rec.playerSeconds[frame] : 0.0);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["in_game"] = rec.inGameShare;
}
BENCHMARK(BM_Sim_PlayerAlone)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(MEASURED);

// A whole headless launch of ten minutes (36,000 frames: the intro, the title
// and the runs at their own speeds), as a replay the score server checks
// costs: with the built-in player deciding (0), and with its input recorded
// and replayed (1), the same frames with no player thinking. The intro's
// frames (the first 505) and the rest are timed apart, per frame.
constexpr int LAUNCH_FRAMES = 36000;
constexpr int INTRO_FRAMES = 505;

const Recording& launchRecording() {
    static const Recording made = [] {
        Recording r;
        benchrun::GameRun run(engine::platform::createHeadlessWindow(1280, 720), headlessConfig(), false);
        auto player = run.engine->inputHook();
        run.engine->setInputHook([&r, player](std::vector<engine::platform::InputEvent>& out) {
            const std::size_t before = out.size();
            player(out);
            r.emplace_back(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
        });
        for (int i = 0; i < LAUNCH_FRAMES; ++i) {
            run.engine->stepFrame(FRAME);
        }
        return r;
    }();
    return made;
}

void BM_Launch_TenMinutes(benchmark::State& state) {
    const bool replayed = state.range(0) == 1;
    const Recording* rec = replayed ? &launchRecording() : nullptr;
    double intro = 0;
    double rest = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        benchrun::GameRun run(engine::platform::createHeadlessWindow(1280, 720), headlessConfig(), false);
        std::size_t frame = 0;
        if (rec != nullptr) {
            run.engine->setInputHook([rec, &frame](std::vector<engine::platform::InputEvent>& out) {
                if (frame < rec->size()) {
                    out.insert(out.end(), (*rec)[frame].begin(), (*rec)[frame].end());
                }
                ++frame;
            });
        }
        auto introEnd = start;
        for (int i = 0; i < LAUNCH_FRAMES; ++i) {
            run.engine->stepFrame(FRAME);
            if (i + 1 == INTRO_FRAMES) {
                introEnd = Clock::now();
            }
        }
        intro += std::chrono::duration<double>(introEnd - start).count();
        rest += std::chrono::duration<double>(Clock::now() - introEnd).count();
    }
    const double launches = double(state.iterations());
    state.counters["intro_us_a_frame"] = intro * 1e6 / launches / INTRO_FRAMES;
    state.counters["after_us_a_frame"] = rest * 1e6 / launches / (LAUNCH_FRAMES - INTRO_FRAMES);
}
BENCHMARK(BM_Launch_TenMinutes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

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
