#pragma once
// ParticleControl: a puff of snow sprayed up behind the rolling snowball. It
// flies with the slope plus its own kick, falls, and once off screen waits in
// the controller's pool to be sprayed again. About one in five is drawn in
// front of the ball.

#include "engine/GameObject.h"
#include "game/GameController.h"
#include "engine/Sprite.h"

class ParticleControl final : public engine::Component {
public:
    engine::Ref<GameController> _gc;
    engine::Ref<engine::SpriteRenderer> _sr;
    float vx = 0;
    float vy = 0;
    float _gravity = 0.1f;  // per frame
    bool dormant = false;

    // Back into the spray: awake, and every drawer on.
    void reset();
    void showChildren();
    void hideChildren();

    void awake() override;
    void update() override;
};
