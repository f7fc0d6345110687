#pragma once
// BallObsticalControl: a second giant snowball lying on the slope ahead of the
// player's ball. The scenery brings it up to the ball like any obstacle, but
// it is not picked up: when the two balls touch they swap. The speed goes up
// first, then the player's ball jumps to where this one was and rolls back
// into place, while the old ball bursts into chunks of snow where it stood.
// A bear in the air at that moment survives (and the jump counts); a bear
// standing on the ball is thrown. It vanishes as soon as the bear is down.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/RunEvents.h"

#include <string>

class GameController;
class PlayerControl;

class BallObsticalControl final : public engine::Component {
public:
    // The burst and the five chunk pieces it throws out, set by the template.
    std::string BallExplodeAnimPF = "BallExplodeAnimPF";
    std::string snowball1PF = "snowball1PF";
    std::string snowball2PF = "snowball2PF";
    std::string snowball3PF = "snowball3PF";
    std::string snowball4PF = "snowball4PF";
    std::string snowball5PF = "snowball5PF";

    float vx = 0;
    float vy = 0;

    bool hasSwapped() const { return _hasSwapped; }
    // The swap test, which the built-in player's look-ahead asks too: the
    // snowball at x meets the player's ball (at ballX, of ballRadius) once the
    // two touch. It rides the slope like the scenery (GameController::slopeScroll).
    static bool touchesBall(float ballX, float x, float ballRadius) { return ballX - x < 2 * ballRadius; }

    void awake() override;
    void update() override;

private:
    void swapBalls();
    void makeSnowBall(int i, engine::Vec3 pos);

    engine::Ref<GameController> _gc;

    engine::FaceRef<RunEvents> _run;  // what the piece tells the session
    engine::Ref<engine::GameObject> _player;
    engine::Ref<PlayerControl> _pc;
    engine::Ref<engine::GameObject> _ball;
    float _ballRadius = 0;
    bool _hasSwapped = false;
};
