#include "replay/RunWatch.h"

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "game/GameController.h"
#include "replay/PageSettings.h"
#include "replay/RunRecorder.h"
#include "replay/RunState.h"
#include "services/AdsManager.h"
#include "ui/TitleMenu.h"

#include <algorithm>
#include <filesystem>

namespace replay {

namespace {
// Where a replay too long for a link is kept to be shared, under the data folder.
constexpr const char* SHARED_FOLDER = "shared";

const char* runName(RunViewer::Run run) { return run == RunViewer::Run::Best ? "best" : "last"; }
}  // namespace

RunWatch::RunWatch(engine::Engine& engine, RunRecorder& recorder, std::string dataDir, std::string pageAddress)
    : _engine(engine), _recorder(recorder), _dataDir(std::move(dataDir)), _pageAddress(std::move(pageAddress)) {
    if (_pageAddress.empty()) {
        _pageAddress = content::build::PAGE_URL;
    }
    instance = this;
    _engine.addFrameHook([this] { frame(); });
}

RunWatch::~RunWatch() {
    if (_phase != Phase::Idle) {
        giveBack();
        engine::Trace::setMuted(false);
    }
    if (instance == this) {
        instance = nullptr;
    }
}

bool RunWatch::canWatch(Run run) const {
    const engine::Recording* r = run == Run::Best ? _recorder.bestRun() : _recorder.lastRun();
    // Not while one plays; the screen being put back offers it again.
    const bool free = _phase == Phase::Idle || _phase == Phase::Restoring;
    return free && r != nullptr && !r->frames.empty() && playableHere(*r, nullptr);
}

void RunWatch::watch(Run run) {
    if (!canWatch(run)) {
        return;
    }
    _run = run;
    // Not in the middle of the frame that asked: its components are still running.
    _phase = Phase::Due;
}

void RunWatch::frame() {
    switch (_phase) {
    case Phase::Due: begin(); break;
    case Phase::Playing: _ads.deliverEvents(); break;
    case Phase::Over: end(); break;
    case Phase::Restoring: restore(); break;
    case Phase::Idle: break;
    }
}

void RunWatch::begin() {
    GameController* gc = GameController::find(_engine.scene());
    const engine::Recording* r = _run == Run::Best ? _recorder.bestRun() : _recorder.lastRun();
    if (gc == nullptr || r == nullptr) {
        _phase = Phase::Idle;
        return;
    }
    _watched = *r;
    engine::Trace::Event("watch").field("run", runName(_run)).field("frames", static_cast<long>(_watched.frames.size()))
        .field("score", _watched.score).emit();

    // The launch as it is now, to be put back.
    _before = Before{};
    captureRunState(*gc, _before.values);
    _before.state = static_cast<int>(gc->state);
    _before.newHighScore = gc->newHighScore;
    _before.prefs = &engine::Preferences::active();
    _before.platform = GameServices::platform();
    _before.requests = GameServices::requests;
    _before.clock = _engine.clockState();
    _before.randomSeed = engine::Random::drawSeed();
    _before.localTime = engine::Clock::localTimeOverride();
    _before.platformOption = engine::Application::option("platform");
    _before.adsClock = AdsManager::unixClock;
    _before.observer = GameController::runObserver;

    // Nothing of the player's from here on: saves in memory, a store and an
    // advert SDK of the watch's own, no recording, a quiet trace.
    engine::Trace::setMuted(true);
    _prefs = std::make_unique<engine::Preferences>();
    for (const auto& [key, value] : _watched.prefs) {
        _prefs->setInt(key, value);
    }
    engine::Preferences::setActive(_prefs.get());
    _store = engine::platform::MemoryGameServiceStore();
    GameServices::Platform p;
    p.store = &_store;
    p.overlay = _before.platform.overlay;
    p.ads = &_ads;
    GameServices::install(p);
    // Nothing a watch before this one left queued reaches this one's run.
    _ads.unsubscribeAll();
    _ads.deliverEvents();
    // The launch's advert policy waits, unseen, while the run has one as it found it.
    if (AdsManager* ads = AdsManager::instance.get()) {
        _before.adsObject = &ads->gameObject();
        ads->gameObject().setActive(false);
        AdsManager::instance.reset();
    }

    // The fresh scene starts from the values the run found (this launch's
    // own, its day or night seen, would earn the run's launch what it never had).
    applyRunState(*gc, _watched);
    ReplayDirector::prepareLaunch(_watched);
    _director = std::make_unique<ReplayDirector>(_engine, _watched, ReplayDirector::Viewing::FromMenus);
    _director->onEnded = [this](const ReplayCheck& check) {
        _lastCheck = check;
        _phase = Phase::Over;
    };
    _phase = Phase::Playing;
    if (!_director->begin()) {
        _phase = Phase::Over;
    }
}

void RunWatch::giveBack() {
    _director.reset();
    // The recorder hears the runs again.
    GameController::runObserver = _before.observer;
    engine::Trace::setMuted(true);
    // The watch's own advert policy goes with the scene; the launch's comes back.
    if (AdsManager* ads = AdsManager::instance.get(); ads != nullptr && &ads->gameObject() != _before.adsObject.get()) {
        _engine.scene().destroy(ads->gameObject());
    }
    if (engine::GameObject* adsObject = _before.adsObject.get()) {
        adsObject->setActive(true);
        AdsManager::instance.reset(adsObject->getComponent<AdsManager>());
    }
    AdsManager::unixClock = _before.adsClock;
    engine::Preferences::setActive(_before.prefs);
    GameServices::install(_before.platform);
    GameServices::requests = _before.requests;
    engine::Clock::setLocalTimeOverride(_before.localTime);
    engine::Application::setOption("platform", _before.platformOption);
    engine::Random::seed(_before.randomSeed);
    _prefs.reset();
}

void RunWatch::end() {
    const double watchedFor =
        std::max(0.0, _engine.clockState().unscaledTime - _watched.clock.unscaledTime);
    giveBack();
    // The launch's clock goes on from where it was, by the time the watch took.
    engine::ReplayClock clock = _before.clock;
    clock.time += watchedFor;
    clock.unscaledTime += watchedFor;
    _engine.restoreClock(clock);
    _phase = _engine.loadScene("Game") ? Phase::Restoring : Phase::Idle;
    if (_phase == Phase::Idle) {
        engine::Trace::setMuted(false);
    }
}

void RunWatch::restore() {
    // The fresh scene's session has started (its title is up): the launch's values go back on it.
    GameController* gc = GameController::find(_engine.scene());
    if (gc == nullptr) {
        return;
    }
    applyRunState(*gc, _before.values);
    gc->state = GameController::START_MENU;
    if (static_cast<GameController::State>(_before.state) == GameController::GAME_OVER) {
        if (engine::GameObject* title = _engine.scene().findByName("TitleMenu")) {
            if (auto* menu = title->getComponent<TitleMenu>()) {
                menu->clearAway(false);
            }
        }
        gc->newHighScore = _before.newHighScore;
        // The menu in place at once, as after a run left from the pause menu.
        gc->speed = 0;
        gc->addMenu(false);
    }
    _phase = Phase::Idle;
    engine::Trace::setMuted(false);
    engine::Trace::Event("watchOver")
        .field("run", runName(_run))
        .field("frames", _lastCheck.frames)
        .field("ended", _lastCheck.valid ? "as recorded" : _lastCheck.why.empty() ? "left" : "differently")
        .emit();
}

std::string RunWatch::bestRunToShare() {
    const engine::Recording* best = _recorder.bestRun();
    if (best == nullptr || _pageAddress.empty()) {
        return {};
    }
    const std::string bytes = _recorder.bestRunBytes();
    const std::string encoded = engine::ReplayFile::toBase64Url(bytes);
    if (encoded.size() <= MOST_LINK_BYTES) {
        const char join = _pageAddress.find('?') == std::string::npos ? '?' : '&';
        engine::Trace::Event("share").field("replay", "link").field("length", static_cast<long>(encoded.size())).emit();
        return "Watch my best run (" + std::to_string(best->score) + "): " + _pageAddress + join + "replay=" + encoded;
    }
    // Too long for an address: a copy of its own under the data folder, to send as a file.
    if (_dataDir.empty()) {
        return {};
    }
    const std::filesystem::path folder = std::filesystem::path(_dataDir) / SHARED_FOLDER;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / ("best-run-" + std::to_string(best->score) + ".replay");
    if (const std::string why = engine::replaceFileAtomically(file, bytes); !why.empty()) {
        engine::logLine("cannot keep the best run to share in %s: %s", file.string().c_str(), why.c_str());
        return {};
    }
    engine::Trace::Event("share").field("replay", "file").field("path", file.string()).emit();
    return "My best run (" + std::to_string(best->score) + "), to watch in the game: " + file.string();
}

}  // namespace replay
