#pragma once
// AttentionControl: a "look here" bubble. It stays hidden for a few seconds,
// fades in over a quarter of a second with a whistle, then hops in a loop.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class AttentionControl final : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    float fps = 15;

    float alpha() const { return _alpha; }
    int frameIndex() const { return _index; }

    void awake() override;
    void update() override;

private:
    int _index = 0;
    float _fGap = 0;
    float _t = 0;
    engine::Ref<engine::SpriteRenderer> _sr;
    float _wait = 3.5f;
    float _alpha = 0;
    bool _sfxPlayed = false;
};
