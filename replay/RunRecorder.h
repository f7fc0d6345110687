#pragma once
// Keeps every run: from the moment a run begins (the title's exit ends, play
// on the game-over menu or in the shop, retry in the pause menu) to its game
// over, everything the run reads is recorded in memory (see engine/Replay.h
// and replay/RunState.h). The last run stays in memory; a finished run that
// beats the kept best replaces it in the best-run store (best.replay beside
// prefs.ini, or the page's local storage), written atomically. A run played
// slower keeps no best run: the best run is the one that made the best score,
// which the online table takes with its replay. A best-run
// store that cannot be read is reported in one line and never touches progress.

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Replay.h"
#include "game/RunObserver.h"
#include "scores/BestRunSource.h"

#include <memory>
#include <optional>
#include <string>

namespace replay {

class RunRecorder final : public RunObserver, public BestRunSource {
public:
    // `bestStore` keeps the best run's file (null: memory only).
    RunRecorder(engine::Engine& engine, std::unique_ptr<engine::PreferenceBacking> bestStore);
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The one of this launch (for the screens' watch controls); null if none.
    static RunRecorder* instance() { return _instance; }

    void runStarting(GameController& gc, bool retry) override;
    void runOver(GameController& gc, bool finished) override;

    // The last run that ended in this launch, and the best run kept.
    const engine::Recording* lastRun() const { return _last ? &*_last : nullptr; }
    const engine::Recording* bestRun() const { return _best ? &*_best : nullptr; }
    // The best run's file as stored; empty when there is none.
    std::string bestRunBytes() const;
    // BestRunSource: the best run's file when it reached `score`.
    std::string bestRunReaching(int score) const override;

    // Also writes every run that ends to `folder` as run-1.replay, run-2.replay, ...
    void keepEveryRunIn(const std::string& folder) { _keepEvery = folder; }

    // Also keeps the last run that ended in `store` (the page's local storage),
    // and takes the one kept there as the last run until a run ends.
    void keepLastRunIn(std::unique_ptr<engine::PreferenceBacking> store);

    // Turns recording off and on (a run being watched is not recorded).
    void setPaused(bool paused) { _paused = paused; }

private:
    enum class Phase { Idle, Starting, Recording, Ending };
    void frameEnded(const engine::ReplayFrame& frame);
    void frameStarting();
    void finish();

    engine::Engine& _engine;
    std::unique_ptr<engine::PreferenceBacking> _bestStore;
    std::unique_ptr<engine::PreferenceBacking> _lastStore;
    Phase _phase = Phase::Idle;
    bool _finished = false;
    bool _paused = false;
    bool _advertShown = false;
    std::string _keepEvery;
    int _kept = 0;
    engine::Recording _current;
    std::optional<engine::Recording> _last;
    std::optional<engine::Recording> _best;
    static inline RunRecorder* _instance = nullptr;
};

// The best run's file beside the saves: `file` (an empty path keeps nothing).
std::unique_ptr<engine::PreferenceBacking> bestRunFile(const std::string& file);

// A new recording's header: this game's version and build digest, the local time.
void stampRecording(engine::Recording& recording);

}  // namespace replay
