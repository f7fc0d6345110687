#pragma once
// The game put together the way a launch does it, for the benchmark programs:
// every template and scene registered, launch values clean, the desktop
// services with no network, the autoplayer at the controls, and the intro
// loaded. A top-speed run also pins the speed at its ceiling (4.0) and the
// jumped-snowball count high, so the spawner draws its longest mixed rows.

#include "content/Content.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Assets.h"
#include "engine/Scene.h"
#include "engine/platform/Backends.h"
#include "autoplay/Autoplayer.h"
#include "game/GameController.h"
#include "game/Tags.h"
#include "services/ServicesInstallation.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

namespace benchrun {

// CPU seconds of the calling thread: what a frame costs, whatever else the machine is doing.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline constexpr float TOP_SPEED = 4.0f;
inline constexpr int BALLS_JUMPED = 6;  // slides the pattern window to its long rows

class GameRun final {
public:
    GameRun(std::unique_ptr<engine::platform::Window> window, engine::EngineConfig config, bool topSpeed,
            std::unique_ptr<engine::platform::AudioDevice> audio = nullptr,
            std::unique_ptr<engine::PictureStore> pictures = nullptr)
        : _topSpeed(topSpeed) {
        engine::Preferences::setActive(&_prefs);
        engine::Random::seed(1);
        engine = std::make_unique<engine::Engine>(
            std::move(window), audio ? std::move(audio) : engine::platform::makeSilentAudioDevice(),
            engine::platform::createSdlDecoders(), config, std::move(pictures));
        engine::Assets::setRoot(SB_ASSETS_DIR);
        content::resetLaunchState();
        content::registerAll();
        _services = installDesktopServices(*engine, {}, "none", {});
        // The autoplayer's own share of a frame is timed apart from the game's.
        _autoplayer = std::make_shared<Autoplayer>(*engine);
        engine->setInputHook([this](std::vector<engine::platform::InputEvent>& out) {
            const double from = threadSeconds();
            _autoplayer->frame(out);
            autoplayerSeconds += threadSeconds() - from;
        });
        engine->addFrameHook([this] { pin(); });
        engine->loadScene(content::FIRST_SCENE);
    }
    ~GameRun() {
        _services.reset();
        engine.reset();
        engine::Preferences::setActive(nullptr);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The controller of the game scene, once it is loaded.
    GameController* controller() {
        return engine->scene().findComponentWithTag<GameController>(tags::GAME_CONTROLLER);
    }
    bool inGame() {
        GameController* gc = controller();
        return gc != nullptr && gc->state == GameController::IN_GAME;
    }
    // Steps until a run is in play (bounded); false if none started.
    bool stepUntilInGame(int limit = 60 * 60) {
        for (int i = 0; i < limit && !inGame(); ++i) {
            engine->stepFrame(1.0f / 60.0f);
        }
        return inGame();
    }

    std::unique_ptr<engine::Engine> engine;
    // CPU seconds spent deciding the autoplayer's presses, over all frames so far.
    double autoplayerSeconds = 0;

private:
    void pin() {
        if (!_topSpeed) {
            return;
        }
        if (GameController* gc = controller(); gc != nullptr && gc->state == GameController::IN_GAME) {
            gc->speed = TOP_SPEED;
            gc->numBallsJumped = std::max(gc->numBallsJumped, BALLS_JUMPED);
        }
    }

    bool _topSpeed = false;
    std::shared_ptr<Autoplayer> _autoplayer;
    engine::Preferences _prefs;
    std::unique_ptr<ServicesInstallation> _services;
};

}  // namespace benchrun
