// Skellow Brumb in a browser page. The page's address carries the launch
// options the desktop takes on its command line, one query field per option:
//
//     index.html?seed=42&headless&frames=3000&autoplay
//
// becomes "--seed 42 --headless --frames 3000 --autoplay". Two fields are the
// page's own: "script" holds a scripted input's text (instead of a file), and
// "trace=off" keeps the trace out of the console (it is on by default: one JSON
// line per event, the same lines the desktop writes with --trace), and
// "replay" holds a replay file (base64url, as a shared link has it) to watch,
// or with "headless" to play as fast as possible, as --replay does.
//
// The browser owns the loop: emscripten calls one tick per display frame, and
// each tick runs one engine frame of the real time that passed, paced to the
// game's target frame rate. A headless launch runs the desktop's headless
// frames (1/60 s each, nothing drawn, no sound) many per tick, so a seeded,
// scripted run replays exactly as it does on the desktop.

#include "app/CommandLine.h"
#include "content/BuildSettings.h"
#include "content/Content.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Assets.h"
#include "engine/PictureStore.h"
#include "engine/Trace.h"
#include "engine/platform/Backends.h"
#include "engine/platform/web/WebBackends.h"
#include "autoplay/Autoplayer.h"
#include "services/ServicesInstallation.h"
#include "ui/BasicButton.h"
#include "ui/SaveProblemNotice.h"
#include "ui/TapShield.h"
#include "ui/TapTarget.h"
#include "replay/ReplayDirector.h"
#include "replay/RunRecorder.h"
#include "replay/RunWatch.h"
#include "web/PageReplay.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// clang-format off
// The page's query string, without the "?" (malloc'd).
EM_JS(char*, sb_query, (), {
    var q = window.location.search.substring(1);
    var size = lengthBytesUTF8(q) + 1;
    var out = _malloc(size);
    stringToUTF8(q, out, size);
    return out;
});

// The page's own address, for the score server that the page's server stands in front of.
EM_JS(char*, sb_origin, (), {
    var o = window.location.origin;
    var size = lengthBytesUTF8(o) + 1;
    var out = _malloc(size);
    stringToUTF8(o, out, size);
    return out;
});

// Tells the page how the launch ended: Module.sbExitCode, then Module.onGameEnded(code) if the page has one.
EM_JS(void, sb_ended, (int code), {
    Module.sbExitCode = code;
    if (typeof Module.onGameEnded === 'function') Module.onGameEnded(code);
});
// Tells the page why the game did not start, for the player to read on the page.
EM_JS(void, sb_launch_error, (const char* text), {
    var message = UTF8ToString(text);
    Module.sbLaunchError = message;
    if (typeof Module.onLaunchError === 'function') Module.onLaunchError(message);
});
// How many frames the game has run, for the page (and its tests) to read as
// Module.sbFrames, and how many of them were drawn without a picture they show
// (Module.sbDrawnWithout).
EM_JS(void, sb_frames, (int frames, int drawnWithout), {
    if (!Module.sbFrames && frames > 0) Module.sbFirstFrameMs = performance.now();
    Module.sbFrames = frames;
    Module.sbDrawnWithout = drawnWithout;
});
// When each scene is first drawn whole, every picture it shows there, for the
// page's tests to read as Module.sbShownMs (the title: Module.sbShownMs.Game).
EM_JS(void, sb_scene_shown, (const char* name), {
    (Module.sbShownMs = Module.sbShownMs || {})[UTF8ToString(name)] = performance.now();
});
// Whether the game waits for files still on their way (the page shows its bar meanwhile).
EM_JS(void, sb_waiting, (int waiting), {
    if (Module.sbWaitingNow === !!waiting) return;
    Module.sbWaitingNow = !!waiting;
    if (waiting) Module.sbWaitedMs = (Module.sbWaitedMs || 0) - performance.now();
    else Module.sbWaitedMs += performance.now();
    if (typeof Module.sbWaiting === 'function') Module.sbWaiting(!!waiting);
});
// Tells the page that the replay in its address cannot be played, and why.
EM_JS(void, sb_replay_problem, (const char* text), {
    var message = UTF8ToString(text);
    Module.sbReplayProblem = message;
    if (typeof Module.onReplayProblem === 'function') Module.onReplayProblem(message);
});
// clang-format on

namespace {

constexpr const char* PREFS_KEY = "skellow-brumb/prefs";
constexpr const char* GAME_SERVICE_KEY = "skellow-brumb/gameservice";
constexpr const char* BEST_RUN_KEY = "skellow-brumb/best-replay";
constexpr const char* LAST_RUN_KEY = "skellow-brumb/last-replay";
constexpr const char* SCRIPT_FILE = "/tmp/input-script.txt";
// The page fetches most of its files after the game starts; the last package holds this file.
constexpr const char* ALL_FILES_MARK = "all-files-here";
// While the frame is held for files, the ones that came are decoded this long each tick.
constexpr double ARRIVED_DECODE_MS = 12.0;
// While the frame is held for pictures being decoded, they are decoded this
// long each display frame, which then runs the next frame of the game.
constexpr double HELD_DECODE_MS = 8.0;
// Headless frames per display frame: fast, yet the page stays responsive.
constexpr int HEADLESS_FRAMES_PER_TICK = 240;
constexpr double HEADLESS_TICK_BUDGET_MS = 12.0;

std::string takeString(char* text) {
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes the address's encoding: %XX and "+" for a space.
std::string urlDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct PageLaunch {
    std::vector<std::string> args;
    std::string script;
    bool trace = true;
    bool hasReplay = false;
    std::string replay;  // base64url
};

PageLaunch readQuery(const std::string& query) {
    PageLaunch launch;
    std::size_t pos = 0;
    while (pos < query.size()) {
        std::size_t end = query.find('&', pos);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string field = query.substr(pos, end - pos);
        pos = end + 1;
        if (field.empty()) {
            continue;
        }
        const std::size_t eq = field.find('=');
        const std::string name = urlDecode(field.substr(0, eq));
        const bool hasValue = eq != std::string::npos;
        const std::string value = hasValue ? urlDecode(field.substr(eq + 1)) : std::string();
        if (name == "script") {
            launch.script = value;
        } else if (name == "replay") {
            launch.hasReplay = true;
            launch.replay = value;
        } else if (name == "trace") {
            launch.trace = value != "off";
        } else {
            launch.args.push_back("--" + name);
            if (hasValue) {
                launch.args.push_back(value);
            }
        }
    }
    return launch;
}

// Everything a launch keeps alive while the browser calls its frames.
struct Running {
    std::unique_ptr<engine::Preferences> prefs;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<ServicesInstallation> services;
    std::unique_ptr<replay::RunRecorder> recorder;
    // After the recorder, so that it goes first.
    std::unique_ptr<replay::RunWatch> runWatch;
    std::unique_ptr<replay::ReplayDirector> director;
    app::Options options;
    page::AddressReplay watched;
    bool watching = false;
    bool trace = true;
    bool waitingForReplay = false;
    bool headlessReplay = false;
    bool headless = false;
    double lastMs = 0;
    engine::FrameSteps steps;
    bool ended = false;
    std::string shownScene;
    long drawnWithout = 0;
};

Running g_run;

void finish(int code) {
    if (g_run.ended) {
        return;
    }
    g_run.ended = true;
    emscripten_cancel_main_loop();
    if (g_run.prefs) {
        g_run.prefs->flush();
    }
    g_run.director.reset();
    g_run.runWatch.reset();
    g_run.recorder.reset();
    g_run.services.reset();
    g_run.engine.reset();
    engine::Preferences::setActive(nullptr);
    engine::Trace::close();
    std::fflush(stdout);
    sb_ended(code);
}

int startGame();

// A replay given in the address, played as fast as possible: its trace in the
// console and whether it played as recorded, as the desktop's --headless --replay.
void playReplayHeadless() {
    const replay::ReplayCheck check = replay::playHeadless(g_run.watched.recording(),
                                                           engine::platform::createWebDecoders());
    if (!check.valid) {
        std::fprintf(stderr, "skellow-brumb: the replay did not play as recorded: %s\n", check.why.c_str());
        finish(1);
        return;
    }
    std::printf("score %d, %ld frames, %.1f s of play\n", check.score, check.frames, check.seconds);
    finish(0);
}

void tick() {
    if (g_run.ended) {
        return;
    }
    if (g_run.waitingForReplay) {
        const page::AddressReplay::State state = g_run.watched.poll();
        if (state == page::AddressReplay::State::Reading) {
            return;
        }
        g_run.waitingForReplay = false;
        const int code = startGame();
        if (code != 0) {
            finish(code);
        }
        return;
    }
    if (g_run.headlessReplay) {
        playReplayHeadless();
        return;
    }
    if (!g_run.engine) {
        return;
    }
    if (g_run.headless) {
        const double start = emscripten_get_now();
        for (int i = 0; i < HEADLESS_FRAMES_PER_TICK; ++i) {
            if (!g_run.engine->stepFrame(1.0f / 60.0f)) {
                finish(0);
                return;
            }
            if (emscripten_get_now() - start > HEADLESS_TICK_BUDGET_MS) {
                break;
            }
        }
        sb_frames(int(g_run.engine->framesRun()), 0);
        return;
    }
    // A frame that shows a picture whose file has not come waits for it, with the page's bar.
    if (g_run.engine->heldForFiles()) {
        const auto until = engine::PictureStore::Clock::now() +
                           std::chrono::microseconds(static_cast<long>(ARRIVED_DECODE_MS * 1000.0));
        if (!g_run.engine->pictures().finishArrived(until)) {
            sb_waiting(1);
            return;
        }
        sb_waiting(0);
        g_run.lastMs = 0;  // the wait is no time in the game
    }
    // A frame that shows a picture still being decoded waits for it too, a
    // slice a display frame (no bar: that is a few frames).
    if (g_run.engine->heldForPictures()) {
        const auto until = engine::PictureStore::Clock::now() +
                           std::chrono::microseconds(static_cast<long>(HELD_DECODE_MS * 1000.0));
        if (!g_run.engine->finishLatePictures(until)) {
            return;
        }
        g_run.lastMs = 0;
    }
    // The display may run faster than the game means to: skip the extra ticks.
    const double now = emscripten_get_now();
    const int fps = std::max(1, engine::Application::targetFrameRate());
    const double frameMs = 1000.0 / fps;
    // (A 60 Hz display's own ticks jitter by a few milliseconds; those all count.)
    if (g_run.lastMs > 0 && now - g_run.lastMs < frameMs * 0.75) {
        return;
    }
    // On the replay file's grid, as the desktop's window frames are.
    const float seconds = g_run.steps.next(g_run.lastMs > 0 ? std::min(0.1f, float((now - g_run.lastMs) / 1000.0))
                                                            : 1.0f / 60.0f);
    g_run.lastMs = now;
    if (!g_run.engine->stepFrame(seconds)) {
        finish(0);
        return;
    }
    const long without = g_run.engine->framesDrawnWithout();
    if (!g_run.engine->heldForFiles() && !g_run.engine->heldForPictures() && without == g_run.drawnWithout &&
        g_run.engine->scene().name() != g_run.shownScene) {
        g_run.shownScene = g_run.engine->scene().name();
        sb_scene_shown(g_run.shownScene.c_str());
    }
    g_run.drawnWithout = without;
    sb_frames(int(g_run.engine->framesRun()), int(without));
}

int launch() {
    const PageLaunch page = readQuery(takeString(sb_query()));
    std::vector<std::string> args = page.args;
    if (!page.script.empty()) {
        std::ofstream(SCRIPT_FILE) << page.script;
        args.push_back("--input");
        args.push_back(SCRIPT_FILE);
    }
    const app::ParseResult parsed = app::parseCommandLine(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "skellow-brumb: %s\n", parsed.error.c_str());
        // The page's fields are the options without their dashes.
        std::string message = parsed.error;
        for (std::size_t at = message.find("--"); at != std::string::npos; at = message.find("--", at)) {
            message.erase(at, 2);
        }
        sb_launch_error(message.c_str());
        return 2;
    }
    g_run.options = parsed.options;
    g_run.trace = page.trace;
    if (page.hasReplay) {
        // (Its reading began with the page: main.)
        g_run.watching = true;
        if (g_run.watched.poll() == page::AddressReplay::State::Reading) {
            // The browser inflates it; the game starts once it has.
            g_run.waitingForReplay = true;
            return 0;
        }
    }
    return startGame();
}

int startGame() {
    const app::Options& o = g_run.options;
    if (g_run.watching) {
        std::string why;
        if (g_run.watched.poll() != page::AddressReplay::State::Ready) {
            why = g_run.watched.problem();
        } else {
            replay::playableHere(g_run.watched.recording(), &why);
        }
        if (!why.empty()) {
            std::fprintf(stderr, "skellow-brumb: the replay in the address cannot be played: %s\n", why.c_str());
            sb_replay_problem(why.c_str());
            return 2;
        }
    }
    const engine::Recording* watched = g_run.watching ? &g_run.watched.recording() : nullptr;

    engine::InputScript script;
    if (!o.inputFile.empty()) {
        std::string error;
        if (!engine::InputScript::load(o.inputFile, script, &error)) {
            std::fprintf(stderr, "skellow-brumb: bad input script: %s\n", error.c_str());
            sb_launch_error(("the script is not understood: " + error).c_str());
            return 2;
        }
    }
    if (g_run.trace) {
        engine::Trace::open("-");  // the console, one line per event
    }
    // A watched run's trace begins with the run.
    engine::Trace::setMuted(watched != nullptr);

    engine::Application::reset();
    app::applyPlayerOptions(o);
    engine::Application::setOption("platform", o.platform.empty() ? "web" : o.platform);
    engine::Application::setOption("score-server", o.scoreServer.empty() ? takeString(sb_origin()) : o.scoreServer);
    if (!o.localTime.empty()) {
        engine::LocalTime t;
        engine::Clock::parseLocalTime(o.localTime, t);
        engine::Clock::setLocalTimeOverride(t);
    }
    const auto seed = o.seed ? *o.seed : static_cast<unsigned long long>(emscripten_get_now() * 1000.0);
    engine::Random::seed(seed);
    if (watched != nullptr && o.headless) {
        engine::Assets::setRoot(o.assetsDir.empty() ? "/assets" : o.assetsDir);
        g_run.headlessReplay = true;  // played in the first frame, once the page has drawn
        return 0;
    }

    // Saves: the browser's local storage, or nowhere for a headless replay, which
    // must start from a fresh installation every time, as the desktop's does with
    // an empty data folder. Watching a run touches no save: a copy in memory.
    if (o.headless || watched != nullptr) {
        g_run.prefs = std::make_unique<engine::Preferences>();
        if (watched != nullptr) {
            for (const auto& [key, value] : watched->prefs) {
                g_run.prefs->setInt(key, value);
            }
        }
    } else {
        g_run.prefs = std::make_unique<engine::Preferences>(engine::platform::createLocalStorageBacking(PREFS_KEY));
    }
    g_run.prefs->onWrite = [](const std::string& key, int value) {
        engine::Trace::Event("save").field("key", key).field("value", value).emit();
    };
    SaveProblemNotice::attach(*g_run.prefs);
    engine::Preferences::setActive(g_run.prefs.get());

    std::unique_ptr<engine::platform::Window> window;
    std::unique_ptr<engine::platform::AudioDevice> audio;
    if (o.headless) {
        window = engine::platform::createHeadlessWindow(o.windowWidth, o.windowHeight);
        audio = engine::platform::makeSilentAudioDevice();
    } else {
        std::string error;
        window = engine::platform::createWebWindow(&error);
        if (!window) {
            std::fprintf(stderr, "skellow-brumb: %s\n", error.c_str());
            return 1;
        }
        audio = engine::platform::createOpenAlDevice();
    }
    engine::Assets::setRoot(o.assetsDir.empty() ? "/assets" : o.assetsDir);
    engine::Assets::setArrivalMark(ALL_FILES_MARK);
    engine::Http::setTransport(engine::platform::createFetchTransport());

    engine::EngineConfig config;
    config.headless = o.headless;
    config.maxFrames = o.frames;
    // No thread decodes pictures here: a frame waits for its pictures rather than be drawn without them.
    config.holdForLatePictures = true;
    g_run.headless = o.headless;
    g_run.engine = std::make_unique<engine::Engine>(std::move(window), std::move(audio),
                                                    engine::platform::createWebDecoders(), config);
    if (!o.inputFile.empty()) {
        g_run.engine->setInputScript(std::move(script));
    }
    content::resetLaunchState();
    content::registerAll();
    if (watched != nullptr) {
        replay::ReplayDirector::prepareLaunch(*watched);
    }
    // The local leaderboard and achievements live in local storage beside the saves;
    // a headless replay keeps them in memory, as it does its saves.
    std::unique_ptr<engine::platform::GameServiceStore> store;
    if (o.headless || watched != nullptr) {
        store = std::make_unique<engine::platform::MemoryGameServiceStore>();
    } else {
        store = std::make_unique<engine::platform::FileGameServiceStore>(
            engine::platform::createLocalStorageBacking(GAME_SERVICE_KEY));
    }
    // A watched run keeps nothing and shows no advert.
    g_run.services = installServicesWithStore(*g_run.engine, std::move(store), watched != nullptr ? "none" : o.ads,
                                              o.adsConfig);
    SaveProblemNotice::attach(g_run.services->store());
    if (watched != nullptr) {
        g_run.director = std::make_unique<replay::ReplayDirector>(*g_run.engine, *watched, true);
        g_run.director->onEnded = [](const replay::ReplayCheck&) { engine::Application::quit(); };
        return g_run.director->begin() ? 0 : 1;
    }
    if (o.autoplay) {
        installAutoplayer(*g_run.engine);
    }
    // Every run is recorded; the last and the best are kept beside the saves.
    g_run.recorder = std::make_unique<replay::RunRecorder>(
        *g_run.engine, o.headless ? nullptr : page::replayInLocalStorage(BEST_RUN_KEY));
    if (!o.headless) {
        g_run.recorder->keepLastRunIn(page::replayInLocalStorage(LAST_RUN_KEY));
    }
    // The menus' watch buttons: the run just played, and the best run kept.
    g_run.runWatch = std::make_unique<replay::RunWatch>(*g_run.engine, *g_run.recorder, std::string(), std::string());
    if (!g_run.engine->loadScene(content::FIRST_SCENE)) {
        return 1;
    }
    return 0;
}

}  // namespace

// For the page: the hint to turn the phone covers the game, or no longer does.
extern "C" EMSCRIPTEN_KEEPALIVE void sb_page_covered(int covered) {
    engine::platform::setWebPageCovered(covered != 0);
}

// For the page's tests: the controls a player can tap now, each one's name and
// hit area in the canvas's pixels from its top left, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sb_controls() {
    static std::string out;
    out = "[";
    engine::Scene* scene = g_run.engine ? &g_run.engine->scene() : nullptr;
    const engine::Camera* camera = scene != nullptr ? scene->mainCamera() : nullptr;
    if (camera != nullptr) {
        const float outW = camera->viewX * 2 + camera->viewW;
        const float outH = camera->viewY * 2 + camera->viewH;
        std::vector<TapTarget*> targets;
        for (const auto& o : scene->objects()) {
            if (o->isDestroyed()) {
                continue;
            }
            targets.clear();
            o->getComponents(targets);
            for (const TapTarget* t : targets) {
                const engine::Renderable* r = t->tapDrawer();
                if (dynamic_cast<const TapShield*>(t) != nullptr || !TapTarget::drawn(r)) {
                    continue;
                }
                const engine::Bounds b = r->bounds();
                // Under a screen laid over it, it takes no tap.
                if (!t->isTopAt(*scene, {b.center().x, b.center().y, 0})) {
                    continue;
                }
                const auto* button = dynamic_cast<const BasicButton*>(t);
                const engine::Bounds hit = button != nullptr ? button->hitBox() : b;
                const engine::Vec3 a = camera->worldToScreenPoint({hit.min.x, hit.max.y, 0});
                const engine::Vec3 z = camera->worldToScreenPoint({hit.max.x, hit.min.y, 0});
                // Waiting out of sight (the drop-down above the top edge) is not there to tap.
                if (z.x <= 0 || a.x >= outW || z.y <= 0 || a.y >= outH) {
                    continue;
                }
                char line[320];
                std::snprintf(line, sizeof line, "%s{\"name\":\"%s\",\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}",
                              out.size() > 1 ? "," : "", o->name.c_str(), double(a.x), double(a.y),
                              double(z.x - a.x), double(z.y - a.y));
                out += line;
            }
        }
    }
    out += "]";
    return out.c_str();
}

namespace {

// A headless replay reads every file from its first frame: it starts once they
// have all come. So does a watched replay, which begins in the middle of the
// game (the page shows its bar meanwhile).
bool g_barWhileFetching = false;
void launchWhenReady() {
    std::error_code ec;
    if (!std::filesystem::exists(std::string("/assets/") + ALL_FILES_MARK, ec)) {
        if (g_barWhileFetching) {
            sb_waiting(1);
        }
        return;
    }
    if (g_barWhileFetching) {
        sb_waiting(0);
    }
    emscripten_cancel_main_loop();
    const int code = launch();
    if (code != 0) {
        finish(code);
        return;
    }
    emscripten_set_main_loop(&tick, 0, 0);
}

}  // namespace

int main() {
    const PageLaunch page = readQuery(takeString(sb_query()));
    const bool headless = std::find(page.args.begin(), page.args.end(), "--headless") != page.args.end();
    // A replay that cannot be played says so at once, not once the files have come.
    if (page.hasReplay && g_run.watched.start(page.replay) == page::AddressReplay::State::Refused) {
        std::fprintf(stderr, "skellow-brumb: the replay in the address cannot be played: %s\n",
                     g_run.watched.problem().c_str());
        sb_replay_problem(g_run.watched.problem().c_str());
        finish(2);
        return 2;
    }
    if (headless || page.hasReplay) {
        g_barWhileFetching = !headless;
        emscripten_set_main_loop(&launchWhenReady, 0, 1);
        return 0;
    }
    const int code = launch();
    if (code != 0) {
        finish(code);
        return code;
    }
    // Never returns: the browser calls tick once per display frame from now on.
    emscripten_set_main_loop(&tick, 0, 1);
    return 0;
}
