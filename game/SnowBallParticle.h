#pragma once
// SnowBallParticle: a chunk of a burst snowball. Whoever bursts the ball sets
// its kick; it then flies with the slope, falls, and is gone once off screen.

#include "engine/GameObject.h"
#include "game/GameController.h"

class SnowBallParticle final : public engine::Component {
public:
    engine::Ref<GameController> _gc;
    float vx = 0;
    float vy = 0;
    float _gravity = 0.15f;  // per frame

    void awake() override;
    void update() override;
};
