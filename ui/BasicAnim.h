#pragma once
// A frame animation: shows `sprites` one after another at `fps` images per
// second, looping, or once and then removing its object with `oneShot`. A slow
// frame skips images rather than slowing the animation down.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class BasicAnim final : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    bool oneShot = false;
    int fps = 15;
    int _index = 0;
    float _fGap = 0;
    float _t = 0;
    engine::Ref<engine::SpriteRenderer> _sr;
    bool animComplete = false;

    void awake() override;
    void update() override;

    void SetFirstFrame(int fn);
};
