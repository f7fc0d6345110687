#pragma once
// Plays a recorded run as the real game: a fresh game scene is set up the way
// the run found the game (its values, saves, clock, colours and the run's own
// random source), the run is begun the way it was, and from then on every
// frame is the recorded one. Nothing reaches the player's progress: the saves
// are a copy in memory, the game service keeps nothing, no advert or request
// goes out; the trace shows what the run did, frame 0 being the frame the run
// began in.
//
// In a window the run plays at its own pace with a "REPLAY" mark in the top
// left corner; holding the button, space or a touch plays it four times as
// fast (the mark says "4x" meanwhile), and Escape, a tap on the mark or on
// the cog leaves.

#include "engine/Engine.h"
#include "engine/Replay.h"
#include "game/RunObserver.h"

#include <functional>
#include <memory>
#include <string>

namespace replay {

// How a played-back run went.
struct ReplayCheck {
    bool valid = false;  // it ended the way it was recorded: the same frame, the same score
    std::string why;     // when not valid
    int score = 0;       // the score the run reached
    long frames = 0;     // recorded frames played
    double seconds = 0;  // game time played
};

// Whether a recording can be played by this build: its version and digest are this game's.
bool playableHere(const engine::Recording& recording, std::string* why);

class ReplayDirector final : public RunObserver, public engine::PlaybackFeed {
public:
    // Before the engine loads a scene: the values a scene's first frame reads
    // (colours, platform, local time, random source).
    static void prepareLaunch(const engine::Recording& recording);

    // How the run is shown: headless (as fast as possible, the trace from
    // the run's first frame), in the window of its own launch (--replay), or
    // watched from the menus of a launch that goes on afterwards (its trace
    // stays quiet and its frames keep counting).
    enum class Viewing { Headless, Window, FromMenus };

    // `viewing` other than Headless: the viewer watches (mark, fast-forward, ways out).
    ReplayDirector(engine::Engine& engine, const engine::Recording& recording, Viewing viewing);
    // `window`: watched in the window of its own launch, else headless.
    ReplayDirector(engine::Engine& engine, const engine::Recording& recording, bool window)
        : ReplayDirector(engine, recording, window ? Viewing::Window : Viewing::Headless) {}
    ~ReplayDirector() override;
    ReplayDirector(const ReplayDirector&) = delete;
    ReplayDirector& operator=(const ReplayDirector&) = delete;

    // Loads the game scene; the run begins at the end of its first frame.
    bool begin();

    // Called once the playback is over (the recording ran out, the run ended or the viewer left).
    std::function<void(const ReplayCheck&)> onEnded;

    const ReplayCheck& result() const { return _check; }
    bool over() const { return _ended; }

    // RunObserver
    void runStarting(GameController& gc, bool retry) override;
    void runOver(GameController& gc, bool finished) override;
    // PlaybackFeed
    const engine::ReplayFrame* peek() override;
    void advance() override;
    void ended() override;
    void watchInput(const engine::platform::InputEvent& event) override;
    float speed() const override { return _fast ? 4.0f : 1.0f; }

private:
    void setUp();
    void frameStarting();
    void addMark();
    void leave(const std::string& why);
    bool onWayOut(float pixelX, float pixelY) const;

    engine::Engine& _engine;
    const engine::Recording& _recording;
    Viewing _viewing = Viewing::Headless;
    bool _window = false;
    // The engine's hooks outlive a director watched from the menus: they ask this first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _setUp = false;
    int _settled = 0;
    bool _started = false;
    bool _runOver = false;
    bool _finished = false;
    bool _ended = false;
    bool _fast = false;
    engine::Ref<engine::GameObject> _mark;
    std::size_t _next = 0;
    ReplayCheck _check;
};

// Plays `recording` from a fresh headless game (no window, no sound, no
// network, nothing saved) and tells how it went. The game's content must be
// registered and the engine's resource root set (the pictures' sizes are the
// obstacles' sizes); `decoders` read them. The trace follows the run when open.
ReplayCheck playHeadless(const engine::Recording& recording, std::unique_ptr<engine::platform::Decoders> decoders);

}  // namespace replay
