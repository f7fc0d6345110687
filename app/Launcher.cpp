#include "app/Launcher.h"

#include "app/CommandLine.h"
#include "app/WindowState.h"
#include "autoplay/Autoplayer.h"
#include "replay/ReplayDirector.h"
#include "replay/RunRecorder.h"
#include "replay/RunWatch.h"
#include "content/AssetsPlace.h"
#include "content/BuildSettings.h"
#include "content/Content.h"
#include "services/ServicesInstallation.h"
#include "ui/SaveProblemNotice.h"
#include "ui/ZentavoIntroControl.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Assets.h"
#include "engine/PictureStore.h"
#include "engine/Trace.h"
#include "engine/platform/Backends.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace app {

namespace fs = std::filesystem;

// XDG_DATA_HOME counts only when it is an absolute path; a relative or empty one falls through to
// HOME. With neither usable, the result is a folder relative to the current directory.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/skellow-brumb";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share/skellow-brumb";
    }
    return ".skellow-brumb";
}

namespace {
constexpr const char* BEST_RUN_FILE = "best.replay";

// --export-best: the best run's file, copied out.
int exportBest(const fs::path& dataDir, const std::string& to) {
    engine::Recording best;
    std::string why;
    const fs::path from = dataDir / BEST_RUN_FILE;
    if (!engine::ReplayFile::load(from.string(), best, &why)) {
        std::fprintf(stderr, "skellow-brumb: no best run to export from %s: %s\n", from.string().c_str(), why.c_str());
        return 1;
    }
    if (!engine::ReplayFile::save(to, best, &why)) {
        std::fprintf(stderr, "skellow-brumb: cannot write %s: %s\n", to.c_str(), why.c_str());
        return 1;
    }
    return 0;
}
}  // namespace

int launch(const std::vector<std::string>& args, const std::string& executablePath) {
    const ParseResult parsed = parseCommandLine(args);
    if (!parsed.ok) {
        // What was typed goes back to the terminal escaped, as the log writes it.
        std::fprintf(stderr, "skellow-brumb: %s\n\n%s", engine::escapeControls(parsed.error).c_str(), usage().c_str());
        return 2;
    }
    const Options& o = parsed.options;
    engine::setLogVerbose(o.verbose);
    if (o.showHelp) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (o.showVersion) {
        std::printf("skellow-brumb %s\n", content::build::VERSION);
        return 0;
    }

    engine::InputScript script;
    if (!o.inputFile.empty()) {
        std::string error;
        if (!engine::InputScript::load(o.inputFile, script, &error)) {
            std::fprintf(stderr, "skellow-brumb: bad input script %s: %s\n\n%s",
                         engine::escapeControls(o.inputFile).c_str(), engine::escapeControls(error).c_str(),
                         usage().c_str());
            return 2;
        }
    }
    if (!o.traceFile.empty() && !engine::Trace::open(o.traceFile)) {
        std::fprintf(stderr, "skellow-brumb: cannot write the trace to %s\n", engine::escapeControls(o.traceFile).c_str());
        return 2;
    }

    const fs::path dataDir = o.dataDir.empty() ? fs::path(defaultDataDir()) : fs::path(o.dataDir);
    if (!o.exportBest.empty()) {
        engine::Trace::close();
        return exportBest(dataDir, o.exportBest);
    }
    engine::Recording watched;
    if (!o.replayFile.empty()) {
        std::string why;
        if (!engine::ReplayFile::load(o.replayFile, watched, &why) || !replay::playableHere(watched, &why)) {
            std::fprintf(stderr, "skellow-brumb: %s: %s\n", o.replayFile.c_str(), why.c_str());
            engine::Trace::close();
            return 1;
        }
    }
    const bool watching = !o.replayFile.empty();
    // A watched run's trace begins with the run.
    engine::Trace::setMuted(watching);

    engine::Application::reset();
    app::applyPlayerOptions(o);
    engine::Application::setOption("platform", o.platform.empty() ? content::build::DEFAULT_PLATFORM : o.platform);
    if (!o.scoreServer.empty()) {
        engine::Application::setOption("score-server", o.scoreServer);
    }
    if (!o.localTime.empty()) {
        engine::LocalTime t;
        engine::Clock::parseLocalTime(o.localTime, t);
        engine::Clock::setLocalTimeOverride(t);
    }
    const auto seed = o.seed ? *o.seed
                             : static_cast<unsigned long long>(
                                   std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::seed(seed);

    if (watching && o.headless) {
        // As fast as the machine allows, nothing drawn: the run's trace and whether it played as recorded.
        engine::Assets::setRoot(o.assetsDir.empty() ? content::findAssets(executablePath) : o.assetsDir);
        const replay::ReplayCheck check = replay::playHeadless(watched, engine::platform::createSdlDecoders());
        engine::Trace::close();
        if (!check.valid) {
            std::fprintf(stderr, "skellow-brumb: %s did not play as recorded: %s\n", o.replayFile.c_str(),
                         check.why.c_str());
            return 1;
        }
        std::printf("score %d, %ld frames, %.1f s of play\n", check.score, check.frames, check.seconds);
        return 0;
    }

    // Saves.
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        engine::logLine("cannot create the data folder %s (%s); progress will not be kept",
                        dataDir.string().c_str(), ec.message().c_str());
    }
    // Watching a run touches no save: its saves are a copy in memory.
    auto prefsStore = watching ? std::make_unique<engine::Preferences>()
                               : std::make_unique<engine::Preferences>(dataDir / "prefs.ini");
    engine::Preferences& prefs = *prefsStore;
    if (watching) {
        for (const auto& [key, value] : watched.prefs) {
            prefs.setInt(key, value);
        }
    }
    prefs.onWrite = [](const std::string& key, int value) {
        engine::Trace::Event("save").field("key", key).field("value", value).emit();
    };
    SaveProblemNotice::attach(prefs);
    engine::Preferences::setActive(&prefs);

    const std::string assetsRoot = o.assetsDir.empty() ? content::findAssets(executablePath) : o.assetsDir;
    engine::Assets::setRoot(assetsRoot);
    // Window and sound.
    std::unique_ptr<engine::platform::Window> window;
    std::unique_ptr<engine::PictureStore> pictures;
    std::string error;
    if (o.headless) {
        window = o.screenshotFile.empty() ? engine::platform::createHeadlessWindow(o.windowWidth, o.windowHeight)
                                          : engine::platform::createOffscreenWindow(o.windowWidth, o.windowHeight, &error);
    } else {
        WindowState remembered;
        const bool haveRemembered = loadWindowState(dataDir / WINDOW_STATE_FILE, remembered);
        engine::platform::WindowOptions wo = chooseWindowOptions(o, haveRemembered ? &remembered : nullptr);
        // Opening a window is mostly waiting on the display and the GL driver:
        // the intro's first picture decodes meanwhile, already shrunk to the
        // size the window is asked for. Headless runs decode in the call.
        // The window's store, with decoders of its own, is made first for that.
        const bool sizeKnown = !wo.fullscreen && !wo.maximized;
        pictures = std::make_unique<engine::PictureStore>(engine::platform::createSdlDecoders(),
                                                          engine::Engine::WINDOW_DECODING);
        if (sizeKnown) {
            pictures->setDrawDensity(engine::Engine::drawDensityFor(wo.width, wo.height, engine::EngineConfig{}));
        }
        pictures->request(std::string(ZentavoIntroControl::FRAME_PREFIX) + "1");
        wo.iconFile = (fs::path(assetsRoot) / "icon.png").string();
        // Desktops match a window to its menu entry and icon by this name (the X11
        // class, the Wayland app id); a value already in the environment wins.
        setenv("SDL_VIDEO_X11_WMCLASS", content::build::APP_ID, 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", content::build::APP_ID, 0);
        wo.renderer = o.renderer == "gl"         ? engine::platform::RendererKind::Gl
                      : o.renderer == "software" ? engine::platform::RendererKind::Software
                                                 : engine::platform::RendererKind::Auto;
        window = engine::platform::createDesktopWindow(wo, &error);
        if (window) {
            const auto choice = window->rendererChoice();
            engine::logDetail("window: drawing with SDL's %s renderer (%s)", choice.name.c_str(),
                              choice.reason.c_str());
            engine::Trace::Event("renderer").field("name", choice.name).field("reason", choice.reason).emit();
        }
    }
    if (!window) {
        std::fprintf(stderr, "skellow-brumb: %s\n", engine::escapeControls(error).c_str());
        engine::Preferences::setActive(nullptr);
        engine::Trace::close();
        return 1;
    }
    std::unique_ptr<engine::platform::AudioDevice> audio =
        o.headless ? engine::platform::makeSilentAudioDevice() : engine::platform::createOpenAlDevice();

    engine::EngineConfig config;
    config.headless = o.headless;
    config.maxFrames = o.frames;
    config.screenshotPath = o.screenshotFile;
    config.screenshotAt = o.screenshotAt;
    int code = 0;
    {
        engine::Engine engine(std::move(window), std::move(audio), engine::platform::createSdlDecoders(), config,
                              std::move(pictures));
        if (!o.inputFile.empty()) {
            engine.setInputScript(std::move(script));
        }
        content::resetLaunchState();
        content::registerAll();
        if (watching) {
            replay::ReplayDirector::prepareLaunch(watched);
        }
        // The platform's services go before the engine does. A watched run keeps nothing and shows no advert.
        auto services = watching ? installDesktopServices(engine, std::string(), "none", std::string())
                                 : installDesktopServices(engine, dataDir.string(), o.ads, o.adsConfig);
        SaveProblemNotice::attach(services->store());
        if (o.autoplay && !watching) {
            installAutoplayer(engine);
        }
        std::unique_ptr<replay::RunRecorder> recorder;
        std::unique_ptr<replay::ReplayDirector> director;
        // After the recorder, so that it goes first.
        std::unique_ptr<replay::RunWatch> runWatch;
        if (watching) {
            director = std::make_unique<replay::ReplayDirector>(engine, watched, replay::ReplayDirector::Viewing::Window);
            director->onEnded = [](const replay::ReplayCheck&) { engine::Application::quit(); };
            code = director->begin() ? engine.run() : 1;
        } else {
            recorder = std::make_unique<replay::RunRecorder>(
                engine, replay::bestRunFile((dataDir / BEST_RUN_FILE).string()));
            if (!o.recordDir.empty()) {
                fs::create_directories(o.recordDir, ec);
                recorder->keepEveryRunIn(o.recordDir);
            }
            // The menus' watch buttons and the share text's best run.
            runWatch = std::make_unique<replay::RunWatch>(engine, *recorder, dataDir.string(), std::string());
            code = engine.loadScene(content::FIRST_SCENE) ? engine.run() : 1;
        }
        engine::platform::WindowPlacement placed;
        if (!o.headless && !watching && engine.window().placement(placed)) {
            saveWindowState(dataDir / WINDOW_STATE_FILE,
                            {placed.width, placed.height, placed.fullscreen, placed.maximized});
        }
    }
    prefs.flush();
    engine::Preferences::setActive(nullptr);
    engine::Trace::close();
    return code;
}

}  // namespace app
