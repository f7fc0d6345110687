#pragma once
// BallControl: the player's giant snowball, on which the bear rides. During a
// run it stays in place and only spins while the slope scrolls past. It moves
// three times: rolling in from the right at the start of a run (and starting
// the gameplay when it arrives), rolling back into place after an incoming
// snowball has taken its place, and rolling away downhill after the game is
// over, when it removes itself once off screen.
//
// The ball template carries the tag "Ball" and two child layers found by tag:
// "BallOverlay", drawn half see-through and jittered to suggest a rough surface
// (its drawn width gives the ball's radius), and "BallRotLayer", which turns
// to show the spin.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/RunEvents.h"

#include <string>

class GameController;

class BallControl final : public engine::Component {
public:
    // The snow wave in front of the ball.
    std::string snowWavePF = "snowWavePF";
    // The ball's radius in world units, measured at creation.
    float radius = 0;
    // The ball is rolling back into place after a swap.
    bool isSwapping = false;

    // The incoming snowball has replaced this ball: jump to `pos` and roll back into place.
    void ballSwap(engine::Vec3 pos);

    float spinRate() const { return _localSpeed; }
    float slideSpeed() const { return _slideSpeed; }
    engine::GameObject* wave() const { return _wave.get(); }

    void awake() override;
    void fixedUpdate() override;

private:
    void rollOut(float dt);
    void jitterSurface();

    engine::Ref<GameController> _gc;

    engine::FaceRef<RunEvents> _run;  // what the piece tells the session
    engine::Ref<engine::GameObject> _wave;
    engine::Ref<engine::GameObject> _bo;
    engine::Ref<engine::GameObject> _br;
    float _slideSpeed = 0;
    float _localSpeed = 0;
};
