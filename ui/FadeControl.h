#pragma once
// Fades its picture in from nothing on its first frames; `remove` fades it out
// again and removes the object when it is gone (the title's copyright notice
// leaves this way). Counted per frame.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

class FadeControl final : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> _sr;
    float _alpha = 0;
    bool _fadeOut = false;
    float _fade = 0;  // opacity lost per frame while fading out

    void start() override;
    void update() override;

    // Starts fading out by |fade| opacity per frame; the object goes at 0.
    void remove(float fade);

private:
    void applyAlpha();
};
