#pragma once
// PlayerControl: the bear riding on top of the player's snowball. The bear
// never moves sideways during a run; it only jumps and falls above the ball.
// A tap jumps, a second tap in the air gives one double jump, and holding the
// input never repeats a jump. Every landing counts towards the next speed-up.
// Touching an obstacle ends the run with one of three death sequences —
// knocked forward, knocked backward, or caught and rolled by the ball — and
// each tells the game controller once that the game is over.
//
// One bear exists per run, on the object tagged "Player" that the game
// controller makes from `playerPF`; the same object carries BearDisplay and a
// 2D trigger collider. `_displayState` doubles as the bear's life state:
// states below TREE are alive, TREE and above are the death sequences.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/RunEvents.h"
#include "game/SessionPeers.h"
#include "player/BearMotion.h"

class BallControl;
class BearDisplay;
class CogControl;
class GameController;
namespace engine {
class Collider2D;
}

class PlayerControl final : public engine::Component, public SessionBear {
public:
    // Display states (also the life state: TREE and above are dead).
    static constexpr int RUN = 0;     // running on the ball
    static constexpr int JUMP = 1;    // rising after the first jump
    static constexpr int FALL = 2;    // falling after the first jump
    static constexpr int DOUBLE = 3;  // after the double jump
    static constexpr int TREE = 4;    // knocked forward, downhill
    static constexpr int ROCK = 5;    // caught and rolled by the ball
    static constexpr int BIRD = 6;    // knocked backward by a bird
    static constexpr int DEAD = 7;    // no path sets it

    // The bear looks scared: at the start of each run, and after jumping an incoming snowball.
    static inline bool isScared = false;
    static void resetStatics() { isScared = false; }

    // The bear has hit something; obstacles and the spawner read it.
    bool isDead = false;
    // The caught bear has already reported the game over.
    bool isDormant = false;

    // Resets the bear for a new run (at creation and when the bear object is reused).
    void init() override;
    // The roll-in has ended: the bear takes its start position and starts running.
    void gameStarted(engine::Vec3 pos) override;
    bool isKnockedOff() const override { return isDead; }
    void stopScaredAnim();
    // The incoming snowball has just replaced the player's ball.
    void ballHitBall();
    // Prepares the caught sequence: the radius to ride at and the turning speed.
    void getBallRadius();
    // The next position of a caught bear; turns it with the ball.
    engine::Vec3 rotateWithBall();
    void beenKilled();
    void removePlayer();

    // For peers and tests that watch the bear.
    int displayState() const { return _displayState; }
    bool onGround() const { return _onGround; }
    bool jumped() const { return _jumped; }
    bool doubleJumped() const { return _doubleJumped; }
    float ballRadius() const { return _ballRadius; }
    float groundY() const { return GROUND_Y; }
    float verticalSpeed() const { return _vy; }
    // The jump as this bear is tuned, for whoever looks ahead with BearMotion.
    BearMotion::Tuning jumpTuning() const { return {spring, _jumpDecay, gravity}; }
    // The bear's jump as it stands after the last fixed step.
    BearMotion motion() const;
    // The height the bear lands on at this moment (lower while a swapped ball rolls back).
    float groundNow() const;

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;

private:
    // Following the ball in; true while it rolls in (the rest of the frame is skipped).
    bool rollInManager();
    void inputManager();
    void movementManager();
    void displayManager();
    void deadManager();
    // Whether the pointer is over the cog button.
    bool pointerOverCog() const;
    float gameSpeed() const;
    void setPosition(engine::Vec3 pos);

    engine::Ref<CogControl> _cc;
    engine::Ref<GameController> _gc;
    engine::FaceRef<RunEvents> _run;  // what the piece tells the session
    engine::Ref<BearDisplay> _bd;
    engine::Ref<engine::GameObject> _ball;
    engine::Ref<BallControl> _bc;
    float _ballRadius = 0;
    bool _mouseDown = false;
    bool _mouseAvail = true;
    // A press read in a frame stays pressed until a fixed step has seen it: a
    // frame that runs no fixed step (one in six at 60 frames a second) must
    // not swallow it.
    bool _pressWaiting = false;
    bool _touchWasDown = false;  // InputHandler.touchDown at the last reading
    bool _onGround = true;
    float _ground = 0;
    float GROUND_Y = 0;
    engine::Vec2 _startPos;
    engine::Vec2 _nextPos;
    float _vx = 0;
    float _vy = 0;
    // The jump's tuning (a push of 1.3 decaying by 25 a second, gravity 9) is
    // BearMotion's, so the built-in player reads the same values from the bear.
    float spring = BearMotion::Tuning{}.spring;
    float _forceUp = 0;
    float _jumpDecay = BearMotion::Tuning{}.jumpDecay;
    float gravity = BearMotion::Tuning{}.gravity;
    bool _jumped = false;
    bool _doubleJumped = false;
    float _scaredTime = 0;
    int _lastState = RUN;
    int _displayState = RUN;
    float _angle = 0;
    float _localspeed = 0;
};
