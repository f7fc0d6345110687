#pragma once
// A pop-in that overshoots: after a wait the object jumps to half size, grows
// past full size, settles back to exactly full size and the component leaves.
// It only moves while its sprite is shown, so a hidden picture pops the moment
// it appears.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

class PopOn final : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> _sr;
    bool _scaleComplete = false;
    float _scale = 1;
    int _dir = 1;
    float _speed = 8;
    engine::Vec3 _ls;  // the object's scale on its first frame (its z is kept)
    float _wait = 3.5f;

    void start() override;
    void update() override;

private:
    void applyScale();
};
