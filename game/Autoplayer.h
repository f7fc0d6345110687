#pragma once
// Autoplayer: a built-in player for attract mode, replays and benchmarks. It
// plays the way a person does, with nothing but presses and releases of the
// pointer handed to the engine at the start of each frame: it taps the title
// to start, watches what the ball is about to carry over its top (rocks,
// trees and the rest, birds on their way in, the rolling snowball that brings
// a speed-up) and jumps or double-jumps in time, and taps play on the
// game-over menu once the menu is ready.
//
// Each frame it reads the scene, predicts for the next couple of seconds
// where every obstacle's trigger box will be (riding the slope, carried round
// the ball, flying along), turns that into the bear heights that would touch
// it, and tries every press time with and without a double jump against the
// bear's own jump, step by step as PlayerControl computes it. It presses in
// the middle of the best window. It keeps no clock and draws no random
// numbers, so a seeded run replays exactly.

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/platform/Platform.h"

#include <cstdint>
#include <map>
#include <vector>

class ObsticalBasic;

class Autoplayer final {
public:
    // The bear's vertical motion between fixed steps, as PlayerControl keeps it.
    struct BearMotion {
        float y = 0;
        float vy = 0;
        float forceUp = 0;
        bool onGround = true;
        bool jumped = false;
        bool doubleJumped = false;
    };

    // The bear's jump: force per press, its decay per second, gravity.
    static constexpr float SPRING = 1.3f;
    static constexpr float JUMP_DECAY = 25;
    static constexpr float GRAVITY = 9;

    // One fixed step of the bear. `press` is a fresh press seen on this step.
    static void stepBear(BearMotion& b, bool press, float ground, float dt);
    // Fixed steps a jump (and a double jump `doubleAfter` steps after it, or
    // none when negative) keeps the bear more than `clearance` above the ground.
    static int stepsAbove(float clearance, int doubleAfter = -1);
    // The highest the bear's feet get above the ground with the best-timed double jump.
    static float bestRise();

    explicit Autoplayer(engine::Engine& engine);

    // The engine's input hook: this frame's presses and releases.
    void frame(std::vector<engine::platform::InputEvent>& out);

    // What it has done, for tests and the attract mode's curious.
    int titleTaps() const { return _titleTaps; }
    int jumpPresses() const { return _jumpPresses; }
    int playTaps() const { return _playTaps; }

    // A range of bear heights (its position's y) that touch an obstacle.
    struct Range {
        float lo = 0;
        float hi = 0;
    };

private:
    // An obstacle's trigger box relative to its object, so the box can be moved with it.
    struct LocalBox {
        engine::Vec2 center;  // in the object's unrotated frame
        engine::Vec2 half;
        float axisAngle = 0;  // degrees of the box's x axis relative to the object's rotation
    };
    struct Pose {
        engine::Vec2 pos;
        float rot = 0;
        bool live = false;
    };

    void startOfTitle(std::vector<engine::platform::InputEvent>& out);
    void inGame(std::vector<engine::platform::InputEvent>& out);
    void atGameOver(std::vector<engine::platform::InputEvent>& out);
    void press(std::vector<engine::platform::InputEvent>& out, engine::Vec2 world);
    void release(std::vector<engine::platform::InputEvent>& out);

    // Fills _blocked and _mustFly for the coming steps; false without a bear.
    bool watch();
    // The first step (1-based) at which the bear touches something, or the horizon + 1.
    int firstHit(BearMotion b, int press1, int press2, int* landedAt) const;
    int valueOf(const BearMotion& b, int press1, int press2);
    int continuation(int landedAt);
    void addBlocked(int step, const std::vector<LocalBox>& boxes, const Pose& pose);
    // Where an obstacle of the slope will be on each coming frame: riding up, carried round, gone.
    void groundPoses(const ObsticalBasic& ob, engine::Vec2 pos, float rot, engine::Vec2 ballC, float dt,
                     std::vector<Pose>& poses) const;

    engine::Engine& _engine;
    // The pointer's place on screen while it is held, and the frame it goes up.
    engine::Vec2 _pointer;
    bool _held = false;
    long _releaseAt = -1;
    long _quietUntil = -1;  // no new decision before this frame: the last press is still on its way
    long _lastTap = -1000;
    long _gameFrames = 0;
    int _lastState = -1;
    int _titleTaps = 0;
    int _jumpPresses = 0;
    int _playTaps = 0;

    // The plan's view of the coming steps.
    int _horizon = 0;
    float _ground = 0;
    float _speed = 0;
    float _slopeRatio = 0;
    float _spinRatio = 0;
    float _bearX = 0;           // the centre of the bear's trigger box
    float _bearOffsetY = 0;     // from the bear's position up to that centre
    engine::Vec2 _bearHalf;     // the box's half size
    std::vector<std::vector<Range>> _blocked;  // index: step 1 .. horizon
    std::vector<char> _mustFly;                // the rolling snowball arrives at this step
    std::vector<int> _pressStep;               // index: frames ahead; the step a press then is first seen
    std::map<int, int> _continuations;         // landing step -> best value from there
    BearMotion _bear;
    // The earliest frame of the press window being waited for, while one is open.
    long _windowStart = -1;
};

// Makes the engine play by itself from its next frame on.
void installAutoplayer(engine::Engine& engine);
