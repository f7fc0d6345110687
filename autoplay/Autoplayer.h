#pragma once
// Autoplayer: a built-in player for attract mode, replays and benchmarks. It
// is a client of the game, like the command line: it plays the way a person
// does, with nothing but presses and releases of the pointer handed to the
// engine at the start of each frame. It taps the title to start, watches what
// the ball is about to carry over its top (rocks, trees and the rest, birds on
// their way in, the rolling snowball that brings a speed-up) and jumps or
// double-jumps in time, and taps play on the game-over menu once the menu is
// ready.
//
// Each frame it reads the scene and steps every obstacle's own motion ahead
// (ObsticalMotion, BirdMotion) to see where its trigger box will be for the
// next couple of seconds, turns that into the bear heights that would touch
// it, and tries every press time with and without a double jump against the
// bear's own jump (BearMotion, tuned as the bear is). It presses in the middle
// of the best window. It keeps no clock and draws no random numbers, so a
// seeded run replays exactly.

#include "autoplay/JumpTouches.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/platform/Platform.h"
#include "game/GameController.h"
#include "obstacles/ObsticalMotion.h"
#include "player/BearMotion.h"

#include <cstdint>
#include <optional>
#include <memory>
#include <vector>

class BallObsticalControl;
class BirdControl;
class ObsticalBasic;

class Autoplayer final {
public:
    // Fixed steps a jump (and a double jump `doubleAfter` steps after it, or
    // none when negative) keeps the bear more than `clearance` above the ground.
    static int stepsAbove(float clearance, int doubleAfter = -1, const BearMotion::Tuning& tuning = {});
    // The highest the bear's feet get above the ground with the best-timed double jump.
    static float bestRise(const BearMotion::Tuning& tuning = {});

    explicit Autoplayer(engine::Engine& engine);

    // The engine's input hook: this frame's presses and releases.
    void frame(std::vector<engine::platform::InputEvent>& out);

    // What it has done, for tests and the attract mode's curious.
    int titleTaps() const { return _titleTaps; }
    int jumpPresses() const { return _jumpPresses; }
    int playTaps() const { return _playTaps; }

    // A range of bear heights (its position's y) that touch an obstacle.
    using Range = JumpTouches::Range;
    // The cosine and sine of a turn.
    struct Turn {
        float c = 1;
        float s = 0;
    };

private:
    // An obstacle's trigger box relative to its object, so the box can be moved with it.
    struct LocalBox {
        engine::Vec2 center;  // in the object's unrotated frame
        engine::Vec2 half;
        float axisAngle = 0;  // degrees of the box's x axis relative to the object's rotation
        float reach = 0;      // how far the box reaches from the object's origin, turned any way
        // The box turned as the object was last turned, for the steps it keeps that turn.
        bool turned = false;
        float turnedBy = 0;
        engine::Vec2 turnedCenter;
        engine::Vec2 turnedAxis;
    };
    // What the player keeps of an object on the slope from look to look.
    struct Watched {
        std::uint64_t id = 0;
        bool seen = false;
        // Its parts, as getComponent finds them, while its components stay the
        // same ones (each still alive, none destroyed since): the lookups walk
        // every component with a dynamic_cast.
        std::vector<std::weak_ptr<engine::Component>> held;
        std::vector<const engine::Component*> heldAt;
        std::vector<char> heldDestroyed;
        BallObsticalControl* rolling = nullptr;
        ObsticalBasic* basic = nullptr;
        BirdControl* bird = nullptr;
        // Its look ahead: while it moves as foreseen, the frames already
        // stepped stand, shifted by the frames since.
        long frame = 0;  // the frame it was looked at last
        ObsticalMotion::Slope slope;
        bool canPickUp = false;
        float dt = 0;
        std::vector<ObsticalMotion::Ahead> ahead;  // index: from + frames after that one
        std::vector<ObsticalMotion::Pose> poses;   // the same frames' poses
        std::vector<Turn> turns;                   // and their turns, once a box needed them
        std::vector<char> turnKnown;
        std::size_t from = 0;                      // the frames before it have gone by
    };
    using Pose = ObsticalMotion::Pose;
    // Where a jump from standing ends up: the first touch, and the landing before it.
    struct Hit {
        int at = -1;      // -1: not worked out yet
        int landed = 0;   // 0: it did not come down before `at`
    };

    void startOfTitle(std::vector<engine::platform::InputEvent>& out);
    void inGame(std::vector<engine::platform::InputEvent>& out);
    void atGameOver(std::vector<engine::platform::InputEvent>& out);
    void press(std::vector<engine::platform::InputEvent>& out, engine::Vec2 world);
    void release(std::vector<engine::platform::InputEvent>& out);

    // The scene object with that tag, held from look to look while it lives.
    engine::GameObject* tagged(engine::Ref<engine::GameObject>& held, const char* tag);
    // Fills the blocked heights and the steps the bear must be off the ball; false without a bear.
    bool watch();
    // `turn` keeps the pose's turn from look to look (worked out once `turnKnown` is set), if not null.
    void addBlocked(int step, std::vector<LocalBox>& boxes, const Pose& pose, Turn* turn, char* turnKnown);
    // Where a ground obstacle will be on each frame _poses covers, carrying on its last look ahead where it can.
    const ObsticalMotion::Pose* foresee(Watched& w, const ObsticalMotion& motion, const ObsticalMotion::Slope& slope,
                                        bool canPickUp, float rot, float dt);
    // The object's entry, its parts looked up again if its components changed.
    Watched& watched(const engine::GameObject& ob);
    // Works out, once per look, the bear's path without a press and its first touch.
    void prepare();
    // Then, if a press is called for, what every press choice shares: where
    // standing is touched and the jumps from standing.
    void preparePresses();
    // The jumps from standing, when the ground, the step or the tuning changed.
    void readyJumps();
    // The first step each jump from standing touches, for every press step at once.
    void touchesFromStanding();
    bool touches(int step, float y, bool onGround) const;
    // The first step (1-based) at which the bear touches something when pressed
    // at step `press` (and again `second`[d] steps later), or the horizon + 1.
    Hit jumpHit(int press, int d);
    // The same for a bear standing on the ground before the press.
    Hit fromStanding(int press, int d);
    // The same worked out by walking the busy steps, for heights the table cannot sort.
    Hit walkFromStanding(int press, int d);
    // A press in the air, down to the landing: shared by every choice pressed then.
    struct AirPath {
        bool worked = false;
        bool settled = false;  // false: the landing leaves the bear not quite at rest
        int hit = 0;           // the first touch on the way, or the horizon + 1
        int landed = 0;        // the landing step, or the horizon + 1
    };
    const AirPath& airPath(int press);
    int valueOf(int press, int d);
    int continuation(int landedAt);

    engine::Engine& _engine;
    engine::Ref<engine::GameObject> _gcObject;
    engine::Ref<engine::GameObject> _playerObject;
    engine::Ref<engine::GameObject> _ballObject;
    // The pointer's place on screen while it is held, and the frame it goes up.
    engine::Vec2 _pointer;
    bool _held = false;
    long _releaseAt = -1;
    long _quietUntil = -1;  // no new decision before this frame: the last press is still on its way
    long _nextLook = -1;    // no new look at the slope before this frame
    long _lastTap = -1000;
    long _gameFrames = 0;
    std::optional<GameController::State> _lastState;  // none before the first frame of a game
    int _titleTaps = 0;
    int _jumpPresses = 0;
    int _playTaps = 0;

    // The plan's view of the coming steps.
    int _horizon = 0;
    float _dt = 0;              // the fixed step
    float _ground = 0;
    float _bearX = 0;           // the centre of the bear's trigger box
    float _bearOffsetY = 0;     // from the bear's position up to that centre
    engine::Vec2 _bearHalf;     // the box's half size
    BearMotion _bear;
    BearMotion::Tuning _tuning;
    std::vector<std::vector<Range>> _blocked;  // index: step 1 .. horizon
    std::vector<char> _mustFly;                // the rolling snowball arrives at this step
    std::vector<int> _pressStep;               // index: frames ahead; the step a press then is first seen
    std::vector<int> _continuations;           // index: landing step; the best value from there (-1: not worked out)

    // Shared by every press choice of one look.
    std::vector<BearMotion> _unpressed;  // index: step; the bear after it without a press (0: now)
    int _waiting = 0;                    // the first touch without a press
    std::vector<char> _standsBefore;     // index: step; the bear stands as it was left until a press then
    std::vector<int> _nextStandingHit;   // index: step; the first touch from there on, standing
    std::vector<Hit> _hits;              // index: press step * choices + d; jumps from standing
    // The steps with anything to touch, in order, each with its ranges in
    // _busyRanges: a jump walks only these.
    using Busy = JumpTouches::Step;
    std::vector<Busy> _busy;
    std::vector<Range> _busyRanges;
    std::vector<int> _busyFrom;          // index: step; the first of _busy at or after it
    std::vector<AirPath> _airPaths;      // index: press step
    // The jumps from standing, one per double-jump choice: heights and ground
    // contact from the press step until the landing after the last press.
    struct Jump {
        std::vector<float> y;
        std::vector<char> onGround;
        int sameAsSingle = 0;  // steps from the press on that are the single jump's, height for height
    };
    std::vector<Jump> _jumps;
    JumpTouches _touches;
    bool _jumpTable = false;       // false: heights it cannot sort, and every jump walks
    std::vector<int> _firstTouch;  // index: press step * choices + d; the first step touched, 0: none
    float _jumpsGround = 0;
    float _jumpsDt = 0;
    BearMotion::Tuning _jumpsTuning;
    bool _jumpsReady = false;

    // Reused from look to look.
    std::vector<Pose> _poses;
    std::vector<Watched> _watched;
    std::vector<float> _xs;
    std::vector<LocalBox> _boxes;
    std::vector<int> _frameOfStep;
    std::vector<int> _best;  // index: frames ahead; the best outcome of a press then

    // The earliest frame of the press window being waited for, while one is open.
    long _windowStart = -1;
};

// Makes the engine play by itself from its next frame on; the player is shared with the engine's input hook.
std::shared_ptr<Autoplayer> installAutoplayer(engine::Engine& engine);
