#pragma once
// Watching a kept run again from the menus: the game-over menu's watch
// button (or R) plays the run just played, the title's its best. The run is
// the real game in a fresh game scene, drawn in the window at its own pace
// with the "REPLAY" mark (fast-forward while held, Escape, the cog or a tap
// on the mark to leave, see ReplayDirector); its sounds play as they did.
//
// While it plays nothing of the player's is touched: the saves are a copy in
// memory, the leaderboard and achievements go to a store of the watch's own,
// no advert is asked for or shown, no score is submitted, nothing is
// recorded, and the launch's trace stays quiet. When the run is over or left,
// everything is put back as it was (the saves, the platform's services, the
// launch's values, clock and random source) and the screen the player came
// from comes back with its numbers: the title, or the game-over menu in
// place with the run's score, the best and the coins.
//
// It also offers the best run for the share text: a link to the game's page
// with the whole replay file in its address (`<page>?replay=<base64url>`,
// no padding), or, when that would be longer than a link may be (32 KB),
// the path of a copy saved under the data folder.

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Replay.h"
#include "engine/platform/AdStandIns.h"
#include "engine/platform/Services.h"
#include "game/RunObserver.h"
#include "game/RunViewer.h"
#include "replay/ReplayDirector.h"
#include "services/GameServices.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace replay {

class RunRecorder;

class RunWatch final : public RunViewer {
public:
    // The longest replay link offered, in characters of its encoded replay.
    static constexpr std::size_t MOST_LINK_BYTES = 32 * 1024;

    // `recorder` keeps the runs; `dataDir` is where a replay too long for a
    // link is saved to be shared (empty: none is). `pageAddress` is the web
    // page a link leads to (empty: no link is offered).
    RunWatch(engine::Engine& engine, RunRecorder& recorder, std::string dataDir, std::string pageAddress);
    ~RunWatch() override;
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    bool canWatch(Run run) const override;
    void watch(Run run) override;
    bool watching() const override { return _phase != Phase::Idle; }
    std::string bestRunToShare() override;

    // How the last watch went (for tests): whether it played as recorded.
    const ReplayCheck& lastCheck() const { return _lastCheck; }

private:
    enum class Phase { Idle, Due, Playing, Over, Restoring };
    void frame();
    void begin();
    void end();
    void restore();
    // Everything of the launch's the playback took over, given back (no scene load).
    void giveBack();

    engine::Engine& _engine;
    RunRecorder& _recorder;
    std::string _dataDir;
    std::string _pageAddress;
    Phase _phase = Phase::Idle;
    Run _run = Run::Last;
    ReplayCheck _lastCheck;

    // The run being watched (a copy: the recorder may keep another meanwhile).
    engine::Recording _watched;
    std::unique_ptr<ReplayDirector> _director;
    // What stands in for the player's saves and services while it plays.
    std::unique_ptr<engine::Preferences> _prefs;
    engine::platform::MemoryGameServiceStore _store;
    engine::platform::NoAdSdk _ads;

    // The launch as the watch found it.
    struct Before {
        engine::Recording values;  // the shared values, as a run's start keeps them
        int state = 0;
        bool newHighScore = false;
        engine::Preferences* prefs = nullptr;
        GameServices::Platform platform;
        std::vector<std::string> requests;
        engine::ReplayClock clock;
        std::uint64_t randomSeed = 0;
        std::optional<engine::LocalTime> localTime;
        std::string platformOption;
        engine::Ref<engine::GameObject> adsObject;
        RunObserver* observer = nullptr;  // the recorder
        std::function<double()> adsClock;
    } _before;
};

}  // namespace replay
