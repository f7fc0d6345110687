#pragma once
// The picture of a screen laid over another (the shop, the credits, the pause
// panel): it takes the taps that fall on it and does nothing with them, so
// that no control drawn under it reacts to a tap meant for the screen on top.

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "ui/TapTarget.h"

class TapShield final : public engine::Component, public TapTarget {
public:
    void awake() override;

    bool takesTapAt(engine::Vec3 point) const override;
    const engine::Renderable* tapDrawer() const override { return _sr.get(); }

private:
    engine::Ref<engine::SpriteRenderer> _sr;
};
