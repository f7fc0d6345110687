#pragma once
// TinySnowParticleControl: a tiny puff of snow kicked up by a beaver, a moose
// or a penguin. It flies like the ball's spray and is gone once off screen.

#include "engine/GameObject.h"
#include "game/GameController.h"
#include "engine/Sprite.h"

#include <memory>

class TinySnowParticleControl final : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> tinySnowPart1;
    std::shared_ptr<engine::Sprite> tinySnowPart2;
    engine::Ref<GameController> _gc;
    float vx = -1;
    float vy = 1;
    float _gravity = 0.15f;  // per frame
    engine::Ref<engine::SpriteRenderer> _sr;

    // One of the two pictures, even odds.
    void setUp();
    void setVels(float velx, float vely);

    void awake() override;
    void update() override;
};
