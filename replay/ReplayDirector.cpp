#include "replay/ReplayDirector.h"

#include "content/BuildSettings.h"
#include "content/Content.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/platform/Backends.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/GameSettings.h"
#include "game/Tags.h"
#include "replay/RunState.h"
#include "services/AdsManager.h"
#include "services/GameServices.h"
#include "services/ServicesInstallation.h"
#include "ui/TitleMenu.h"

#include <algorithm>
#include <cstring>

namespace replay {

namespace {
constexpr const char* MARK_NAME = "ReplayMark";
constexpr const char* MARK_TEXT = "REPLAY";
// While the viewer holds for four times the speed.
constexpr const char* MARK_FAST_TEXT = "REPLAY  4x";
// The mark sits in the top left corner, its middle as far down as the cog's
// in the other corner, and like the cog a little further in on a wide screen.
constexpr float MARK_INSET_X = 0.1f;
constexpr float MARK_INSET_Y = 0.16f;
constexpr float WIDE_SCREEN_ASPECT = 2.15f;
constexpr float WIDE_INSET = 0.04f;
constexpr float MARK_SIZE = 0.55f;
// A press within this many world units of the mark's or the cog's corner leaves.
constexpr float WAY_OUT_REACH = 0.5f;
constexpr int SETTLE_FRAMES = 2;
// The advert policy counts its seconds from 08:00 UTC, 1970-01-01.
constexpr double ADS_EPOCH_OFFSET = 8.0 * 60 * 60;

double doubleOfBits(std::int64_t bits) {
    double v = 0;
    std::memcpy(&v, &bits, 8);
    return v;
}
}  // namespace

bool playableHere(const engine::Recording& recording, std::string* why) {
    if (recording.gameVersion != content::build::VERSION) {
        if (why != nullptr) {
            *why = "recorded by version " + recording.gameVersion + " of the game, this is " + content::build::VERSION;
        }
        return false;
    }
    if (recording.buildDigest != buildDigest()) {
        if (why != nullptr) {
            *why = "recorded by a build with other play settings";
        }
        return false;
    }
    if (std::find(GameOptions::GAME_SPEEDS.begin(), GameOptions::GAME_SPEEDS.end(), recording.gameSpeed) ==
        GameOptions::GAME_SPEEDS.end()) {
        if (why != nullptr) {
            *why = "recorded at a game speed this build does not have (" + std::to_string(recording.gameSpeed) + " %)";
        }
        return false;
    }
    return true;
}

void ReplayDirector::prepareLaunch(const engine::Recording& recording) {
    engine::Application::setOption("platform", platformOf(recording));
    engine::Clock::setLocalTimeOverride(recording.localTime);
    GameSettings::colourScheme = static_cast<int>(recording.value("colourScheme", GameSettings::SCHEME_DAY));
    engine::Random::seed(recording.seed);
}

ReplayDirector::ReplayDirector(engine::Engine& engine, const engine::Recording& recording, Viewing viewing)
    : _engine(engine), _recording(recording), _viewing(viewing), _window(viewing != Viewing::Headless) {
    GameController::runObserver = this;
    if (!_recording.frames.empty()) {
        _engine.holdLayout(_recording.frames.front().outputWidth, _recording.frames.front().outputHeight);
    }
    // The fresh scene settles for two frames first: what its start asked of
    // the platform (an advert to load) is answered in the second.
    _engine.addFrameHook([this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired() && !_setUp && ++_settled == SETTLE_FRAMES) {
            _setUp = true;
            setUp();
        }
    });
    _engine.addFrameStartHook([this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired()) {
            frameStarting();
        }
    });
}

ReplayDirector::~ReplayDirector() {
    _alive.reset();
    if (GameController::runObserver == this) {
        GameController::runObserver = nullptr;
    }
    _engine.stopPlayback();
    engine::Trace::setMuted(false);
}

bool ReplayDirector::begin() {
    // Nothing of the fresh scene's own start is the run's.
    engine::Trace::setMuted(true);
    if (!_engine.loadScene("Game")) {
        leave("the game has no scene to play it in");
        return false;
    }
    return true;
}

void ReplayDirector::setUp() {
    GameController* gc = GameController::find(_engine.scene());
    if (gc == nullptr) {
        leave("the game has no session to play it in");
        return;
    }
    // The advert policy came with the launch's first scene: one of its own,
    // set as the run found it, its clock running on from then.
    if (hadAdsManager(_recording) && !AdsManager::instance) {
        _engine.scene().createObject("AdsManager").addComponent<AdsManager>();
        const double startNow = doubleOfBits(_recording.value("ads.now", 0));
        const double startClock = _recording.clock.unscaledTime;
        AdsManager::unixClock = [startNow, startClock] {
            return startNow + ADS_EPOCH_OFFSET + (double(engine::Time::realtimeSinceStartup()) - startClock);
        };
    }
    // The title went as the run began, its pieces with it.
    if (engine::GameObject* title = _engine.scene().findByName("TitleMenu")) {
        if (auto* menu = title->getComponent<TitleMenu>()) {
            menu->clearAway(true);
        } else {
            _engine.scene().destroy(*title);
        }
    }
    if (_recording.value("retry", 0) != 0) {
        gc->restartGame();
    } else {
        gc->startNewGame();
    }
    if (!_started) {
        leave("the run did not begin");
        return;
    }
    if (_window) {
        addMark();
    }
    _engine.startPlayback(*this);
}

void ReplayDirector::runStarting(GameController& gc, bool retry) {
    (void)retry;
    if (_started) {
        return;
    }
    _started = true;
    // The saves as the run found them (setting up wrote some), quietly.
    for (const auto& [key, value] : _recording.prefs) {
        engine::Preferences::active().setInt(key, value);
    }
    applyRunState(gc, _recording);
    if (AdsManager* ads = AdsManager::instance.get(); ads != nullptr && hadAdsManager(_recording)) {
        applyAdsState(*ads, _recording);
    }
    engine::Random::seedPlay(_recording.seed);
    _engine.restoreClock(_recording.clock);
    if (_viewing != Viewing::FromMenus) {
        engine::Trace::setMuted(false);
        // The trace counts the run's frames from the one it began in.
        engine::Time::setFrameCount(0);
    }
}

void ReplayDirector::runOver(GameController& gc, bool finished) {
    (void)gc;
    if (!_started || _runOver) {
        return;
    }
    _runOver = true;
    _finished = finished;
    _check.score = GameController::score();
}

void ReplayDirector::frameStarting() {
    // The mark says when the run goes four times as fast.
    if (engine::GameObject* mark = _mark.get()) {
        if (auto* text = mark->getComponent<engine::TextMesh>()) {
            const char* shown = _fast ? MARK_FAST_TEXT : MARK_TEXT;
            if (text->text != shown) {
                text->text = shown;
            }
        }
    }
    const engine::ReplayFrame* f = _engine.playbackFrame();
    if (f == nullptr) {
        return;
    }
    for (const auto& [what, value] : f->signals) {
        if (what == ADVERT_SHOWN) {
            GameServices::InterstitialAdIsDisplayed = value != 0;
        }
    }
}

const engine::ReplayFrame* ReplayDirector::peek() {
    // A run is over with the frame it ended in.
    if (_runOver || _ended || _next >= _recording.frames.size()) {
        return nullptr;
    }
    return &_recording.frames[_next];
}

void ReplayDirector::advance() {
    if (_next < _recording.frames.size()) {
        _check.seconds += static_cast<double>(_recording.frames[_next].seconds);
        ++_next;
        _check.frames = static_cast<long>(_next);
    }
}

void ReplayDirector::ended() {
    if (_ended) {
        return;
    }
    const bool recordedFinished = _recording.value("finished", 1) != 0;
    if (!_runOver) {
        _check.score = GameController::score();
        leave("the recording ran out before the run ended (at frame " + std::to_string(_next) + ")");
        return;
    }
    if (_next != _recording.frames.size()) {
        leave("the run ended at frame " + std::to_string(_next) + ", its recording goes on to frame " +
              std::to_string(_recording.frames.size()));
        return;
    }
    if (_finished != recordedFinished) {
        leave(_finished ? "the run ended in a game over; it was recorded as left" : "the run was left, not lost");
        return;
    }
    if (_check.score != _recording.score) {
        leave("the run scored " + std::to_string(_check.score) + ", its recording says " +
              std::to_string(_recording.score));
        return;
    }
    _check.valid = true;
    leave("");
}

void ReplayDirector::leave(const std::string& why) {
    if (_ended) {
        return;
    }
    _ended = true;
    _check.why = why;
    _engine.stopPlayback();
    if (onEnded) {
        onEnded(_check);
    }
}

void ReplayDirector::addMark() {
    GameController* gc = GameController::find(_engine.scene());
    if (gc == nullptr) {
        return;
    }
    engine::GameObject& mark = _engine.scene().createObject(MARK_NAME);
    mark.tag = tags::REPLAY_MARK;
    auto& text = mark.addComponent<engine::TextMesh>();
    text.text = MARK_TEXT;
    text.fontSize = 64;
    text.characterSize = MARK_SIZE;
    text.anchor = engine::TextAnchor::MiddleLeft;
    text.color = {1, 0.3f, 0.25f, 1};
    text.setSortingLayerName("GUI");
    text.sortingOrder = 100;
    const engine::Camera* camera = _engine.scene().mainCamera();
    const float i = camera != nullptr && camera->aspect() > WIDE_SCREEN_ASPECT ? WIDE_INSET : 0.0f;
    mark.transform().setPosition({gc->edgeLeft + MARK_INSET_X + i, gc->edgeTop - MARK_INSET_Y - i, 0});
    _mark = &mark;
}

bool ReplayDirector::onWayOut(float pixelX, float pixelY) const {
    engine::Camera* cam = _engine.scene().mainCamera();
    GameController* gc = GameController::find(_engine.scene());
    const engine::ReplayFrame* f = _engine.playbackFrame();
    if (cam == nullptr || gc == nullptr || f == nullptr || f->outputWidth <= 0 || f->outputHeight <= 0) {
        return false;
    }
    // The window shows the recorded shape fitted into its own: undo the fit first.
    const auto& r = const_cast<engine::Engine&>(_engine).window().renderer();
    const float fit = std::min(float(r.outputWidth()) / float(f->outputWidth), float(r.outputHeight()) / float(f->outputHeight));
    const float x = (pixelX - std::floor((float(r.outputWidth()) - float(f->outputWidth) * fit) * 0.5f)) / fit;
    const float y = (pixelY - std::floor((float(r.outputHeight()) - float(f->outputHeight) * fit) * 0.5f)) / fit;
    const engine::Vec3 world = cam->screenToWorldPoint({x, y, 0});
    const bool nearTop = world.y > gc->edgeTop - WAY_OUT_REACH;
    return nearTop && (world.x < gc->edgeLeft + 2.0f * WAY_OUT_REACH || world.x > gc->edgeRight - WAY_OUT_REACH);
}

void ReplayDirector::watchInput(const engine::platform::InputEvent& e) {
    using Type = engine::platform::InputEvent::Type;
    if (!_window) {
        return;
    }
    switch (e.type) {
    case Type::KeyDown:
        if (e.name == "escape") {
            leave("");
        } else if (e.name == "space" || e.name == "return") {
            _fast = true;
        }
        break;
    case Type::KeyUp:
        if (e.name == "space" || e.name == "return") {
            _fast = false;
        }
        break;
    case Type::PointerDown:
        if (onWayOut(e.x, e.y)) {
            leave("");
        } else {
            _fast = true;
        }
        break;
    case Type::PointerUp:
    case Type::FocusLost: _fast = false; break;
    default: break;
    }
}

ReplayCheck playHeadless(const engine::Recording& recording, std::unique_ptr<engine::platform::Decoders> decoders) {
    ReplayCheck check;
    std::string why;
    if (!playableHere(recording, &why)) {
        check.why = why;
        return check;
    }
    engine::Application::reset();
    engine::Application::setHeadless(true);
    // Nothing before the run begins is the run's.
    engine::Trace::setMuted(true);
    engine::Preferences prefs;
    for (const auto& [key, value] : recording.prefs) {
        prefs.setInt(key, value);
    }
    prefs.onWrite = [](const std::string& key, int value) {
        engine::Trace::Event("save").field("key", key).field("value", value).emit();
    };
    engine::Preferences::setActive(&prefs);
    content::resetLaunchState();
    ReplayDirector::prepareLaunch(recording);
    {
        engine::EngineConfig config;
        config.headless = true;
        engine::Engine engine(engine::platform::createHeadlessWindow(1280, 720), engine::platform::makeSilentAudioDevice(),
                              std::move(decoders), config);
        content::registerAll();
        auto services = installDesktopServices(engine, std::string(), "none", std::string());
        ReplayDirector director(engine, recording, ReplayDirector::Viewing::Headless);
        director.onEnded = [](const ReplayCheck&) { engine::Application::quit(); };
        if (director.begin()) {
            // The frames to set up, then the recording's own; never more than it has.
            const std::size_t most = recording.frames.size() + SETTLE_FRAMES + 1;
            for (std::size_t i = 0; i < most && engine.stepFrame(1.0f / 60.0f); ++i) {
            }
            director.ended();
        }
        check = director.result();
    }
    engine::Trace::setMuted(false);
    engine::Preferences::setActive(nullptr);
    return check;
}

}  // namespace replay
