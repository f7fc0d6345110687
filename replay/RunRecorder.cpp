#include "replay/RunRecorder.h"

#include "content/BuildSettings.h"
#include "engine/Application.h"
#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SmallTextFile.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "replay/RunState.h"
#include "scores/HighScore.h"
#include "services/GameServices.h"

#include <filesystem>

namespace replay {

namespace {

class FileBacking final : public engine::PreferenceBacking {
public:
    explicit FileBacking(std::filesystem::path file) : _file(std::move(file)) {}
    std::string name() const override { return _file.string(); }
    bool read(std::string& text) override {
        engine::SmallTextFile f = engine::readSmallTextFile(_file, engine::ReplayLimits{}.maxFileBytes);
        if (f.status == engine::SmallTextFile::Status::Missing) {
            return false;
        }
        if (f.status != engine::SmallTextFile::Status::Read) {
            engine::logLine("%s: %s; the best run is not kept until it can be read", _file.string().c_str(),
                            f.why.empty() ? "cannot be read" : f.why.c_str());
            _unreadable = true;
            return false;
        }
        text = std::move(f.text);
        return true;
    }
    std::string write(const std::string& text) override {
        if (_unreadable) {
            return "the file there cannot be read";
        }
        return engine::replaceFileAtomically(_file, text);
    }
    std::string keepAside() override { return {}; }

private:
    std::filesystem::path _file;
    bool _unreadable = false;
};

// A kept run; nothing when there is none or it cannot be played (one line says
// why): a damaged replay is only ever replaced, it never touches progress.
std::optional<engine::Recording> readKept(engine::PreferenceBacking* store, const char* then) {
    std::string bytes;
    if (store == nullptr || !store->read(bytes)) {
        return std::nullopt;
    }
    engine::Recording kept;
    std::string why;
    if (!engine::ReplayFile::decode(bytes, kept, &why)) {
        engine::logLine("%s: not a replay this game can play (%s); %s", store->name().c_str(), why.c_str(), then);
        return std::nullopt;
    }
    return kept;
}

}  // namespace

std::unique_ptr<engine::PreferenceBacking> bestRunFile(const std::string& file) {
    if (file.empty()) {
        return nullptr;
    }
    return std::make_unique<FileBacking>(file);
}

void stampRecording(engine::Recording& r) {
    r.gameVersion = content::build::VERSION;
    r.buildDigest = buildDigest();
    r.localTime = engine::Clock::localTime();
}

RunRecorder::RunRecorder(engine::Engine& engine, std::unique_ptr<engine::PreferenceBacking> bestStore)
    : _engine(engine), _bestStore(std::move(bestStore)) {
    _instance = this;
    GameController::runObserver = this;
    HighScore::bestRuns = this;
    _engine.setFrameRecorder([this](const engine::ReplayFrame& frame) { frameEnded(frame); });
    _engine.addFrameStartHook([this] { frameStarting(); });
    if (auto best = readKept(_bestStore.get(), "the next best run replaces it")) {
        _best = std::move(*best);
    }
}

void RunRecorder::keepLastRunIn(std::unique_ptr<engine::PreferenceBacking> store) {
    _lastStore = std::move(store);
    if (auto last = readKept(_lastStore.get(), "the next run replaces it")) {
        _last = std::move(*last);
    }
}

RunRecorder::~RunRecorder() {
    if (GameController::runObserver == this) {
        GameController::runObserver = nullptr;
    }
    _engine.setFrameRecorder({});
    if (HighScore::bestRuns == this) {
        HighScore::bestRuns = nullptr;
    }
    if (_instance == this) {
        _instance = nullptr;
    }
}

std::string RunRecorder::bestRunBytes() const { return _best ? engine::ReplayFile::encode(*_best) : std::string(); }

std::string RunRecorder::bestRunReaching(int score) const {
    return _best && _best->score >= score ? bestRunBytes() : std::string();
}

void RunRecorder::runStarting(GameController& gc, bool retry) {
    if (_paused) {
        engine::Random::seedPlay(engine::Random::drawSeed());
        return;
    }
    // A retry ends the run before it; the frame of the retry belongs to the new one.
    if (_phase == Phase::Ending) {
        finish();
    }
    // A run draws from a source of its own, seeded from the launch's, so that
    // its draws depend on nothing that happened before it.
    const std::uint64_t seed = engine::Random::drawSeed();
    engine::Random::seedPlay(seed);
    _current = engine::Recording{};
    stampRecording(_current);
    _current.seed = seed;
    _current.gameSpeed = GameOptions::gameSpeed;
    _current.clock = _engine.clockState();
    captureRunState(gc, _current);
    _current.values.emplace_back("retry", retry ? 1 : 0);
    // Where the run began in its launch (its trace's frame numbers count from there).
    _current.values.emplace_back("launchFrame", static_cast<std::int64_t>(engine::Time::frameCount()));
    for (const auto& [key, value] : engine::Preferences::active().values()) {
        _current.prefs.emplace_back(key, value);
    }
    _advertShown = GameServices::InterstitialAdIsDisplayed;
    _finished = false;
    _phase = Phase::Starting;
}

void RunRecorder::runOver(GameController& gc, bool finished) {
    (void)gc;
    if (_phase == Phase::Recording || _phase == Phase::Starting) {
        _finished = finished;
        _phase = Phase::Ending;
    }
}

void RunRecorder::frameStarting() {
    if (_phase != Phase::Recording && _phase != Phase::Ending) {
        return;
    }
    if (GameServices::InterstitialAdIsDisplayed != _advertShown) {
        _advertShown = GameServices::InterstitialAdIsDisplayed;
        _engine.recordSignal(ADVERT_SHOWN, _advertShown ? 1 : 0);
    }
}

void RunRecorder::frameEnded(const engine::ReplayFrame& frame) {
    switch (_phase) {
    case Phase::Idle: return;
    case Phase::Starting:
        // The frame the run began in is the replay's own first frame.
        _phase = Phase::Recording;
        return;
    case Phase::Recording:
        if (_current.frames.size() >= engine::ReplayLimits{}.maxFrames) {
            engine::logLine("replay: a run longer than three hours is not kept");
            _phase = Phase::Idle;
            return;
        }
        _current.frames.push_back(frame);
        return;
    case Phase::Ending:
        _current.frames.push_back(frame);
        finish();
        return;
    }
}

void RunRecorder::finish() {
    _phase = Phase::Idle;
    _current.score = GameController::score();
    _current.values.emplace_back("finished", _finished ? 1 : 0);
    _last = std::move(_current);
    _current = engine::Recording{};
    if (_lastStore) {
        const std::string failure = _lastStore->write(engine::ReplayFile::encode(*_last));
        if (!failure.empty()) {
            engine::logLine("the last run cannot be kept in %s: %s", _lastStore->name().c_str(), failure.c_str());
        }
    }
    if (!_keepEvery.empty()) {
        const std::string file = _keepEvery + "/run-" + std::to_string(++_kept) + ".replay";
        std::string why;
        if (!engine::ReplayFile::save(file, *_last, &why)) {
            engine::logLine("cannot keep the run in %s: %s", file.c_str(), why.c_str());
        }
    }
    // A slower run keeps a best of its own speed and goes to no table (see GameOptions).
    if (!_finished || GameOptions::runSpeed != GameOptions::FULL_SPEED || (_best && _best->score >= _last->score)) {
        return;
    }
    _best = *_last;
    if (!_bestStore) {
        return;
    }
    const std::string failure = _bestStore->write(engine::ReplayFile::encode(*_best));
    if (!failure.empty()) {
        engine::logLine("the best run cannot be kept in %s: %s", _bestStore->name().c_str(), failure.c_str());
    }
}

}  // namespace replay
