#pragma once
// A picture that drifts upwards, stays fully visible for `lifeTime` seconds,
// fades out over `fadeTime` seconds and removes its object.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

class PopAndSlide final : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> _sr;
    float _slideSpeed = 0.25f;
    float lifeTime = 0.5f;
    float fadeTime = 1;

    void start() override;
    void update() override;
};
