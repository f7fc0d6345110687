#pragma once
// ObsticalBasic: what every ground obstacle on the slope does — trees, rocks,
// moose, penguins, beavers, the snowman and coins. It travels up the slope
// with the scenery until the rolling ball reaches it, is carried once round
// the ball (over the top, where the bear runs: one point if the bear is still
// up), and is thrown off behind. If the bear does not jump, the carried
// obstacle hits it. A looping obstacle (the snowman) rides extra turns, sinking
// deeper each time and leaving a rock on the slope after each. When a new run
// starts, or once the game is over and the ball has gone, it fades away.
//
// The kind is set by the template (see ObsticalKind); the
// snowman's own turns come from `setLoops`, not from its kind. Angles are
// degrees round the ball, 0 at its top, growing counter-clockwise the way the
// ball spins.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "game/ObsticalKind.h"
#include "game/RunEvents.h"
#include "game/SessionPeers.h"
#include "obstacles/ObsticalMotion.h"
#include "player/ObsticalContact.h"

#include <memory>

class GameController;
class PlayerControl;

class ObsticalBasic final : public engine::Component, public SpawnedObstical, public ObsticalContact {
private:
    engine::Ref<engine::SpriteRenderer> _sr;

public:
    // Pictures set by the template: on the slope, while carried, when thrown off.
    std::shared_ptr<engine::Sprite> spriteNorm;
    std::shared_ptr<engine::Sprite> spriteAroundBall;
    std::shared_ptr<engine::Sprite> spriteExit;

private:
    float _alpha = 1;
    engine::Ref<GameController> _gc;
    engine::FaceRef<RunEvents> _run;  // what the piece tells the session
    engine::Ref<engine::GameObject> _ball;

public:
    // The ball is carrying the obstacle.
    bool hitball = false;

private:
    float _ballX = 0;       // the pick-up line: the ball's x when the obstacle was made
    float _ballRadius = 0;  // base carrying radius

public:
    // The obstacle has been thrown off and is flying away.
    bool exiting = false;

private:
    float _angle = 0;  // round the ball while carried; the spin while flying away
    engine::Vec3 _contactPos;
    engine::Ref<engine::GameObject> _player;
    engine::Ref<PlayerControl> _pc;
    bool _scoreTriggered = false;
    int _numLoops = 0;
    bool _isLooping = false;
    float _slideSpeed = 0;
    bool _isSliding = false;
    float _w = 0;
    float _h = 0;

public:
    float vx = 0;
    float vy = 0;

    // What it is, set by its template.
    ObsticalKind obsticalKind = ObsticalKind::Other;

    // Makes the obstacle loop round the ball `num` extra times (the snowman).
    void setLoops(int num) override;
    // Extra turns still to ride; the bear reads it when it touches the snowman.
    int getLoops() const override { return _numLoops; }
    bool isExiting() const override { return exiting; }
    // Makes the obstacle slide down towards the ball, `speed` faster than the slope at first.
    void setSlideSpeed(float speed) override;
    // The carried obstacle hit the bear: it flies off from where it is.
    void hitPlayer() override;

    // For the autoplayer, the creatures and the tests.
    float angle() const { return _angle; }
    float ballX() const { return _ballX; }
    float ballRadius() const { return _ballRadius; }
    float alpha() const { return _alpha; }
    bool isSliding() const { return _isSliding; }
    float slideSpeed() const { return _slideSpeed; }
    bool isLooping() const { return _isLooping; }
    ObsticalKind kind() const override { return obsticalKind; }
    bool isFading() const { return _fading; }
    // The radius the obstacle rides at now (by kind and loops left).
    float rideRadius() const;
    // Its motion as it stands, to be stepped ahead by whoever wants to know where it will be.
    ObsticalMotion motion() const;
    // The scenery it moves with this frame.
    ObsticalMotion::Slope slopeNow() const;

    void awake() override;
    void update() override;

private:
    void takeMotion(const ObsticalMotion& m);
    void rotateAroundBall(float dt);
    void ballFinished();
    void swingSFX();
    void achievementGrindNumbers();
    void createStump();
    void fadeToDestroy(float dt);
    void destroyMe();

    bool _fading = false;  // once started, a fade runs to the end
};
