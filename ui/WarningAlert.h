#pragma once
// WarningAlert: the warning sign in the top-left corner that tells the player
// a rolling snowball is on its way. It flashes three times with the warning
// sound and goes. The flash is counted in frames, not seconds.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

class GameController;

class WarningAlert final : public engine::Component {
public:
    float alpha() const { return _alpha; }
    int flashesDone() const { return _numFlashes; }

    void start() override;
    void update() override;
    void onScreenResize() override;

private:
    engine::Ref<GameController> _gc;
    engine::Ref<engine::SpriteRenderer> _sr;
    float _alpha = 0;
    float _step = 0.1f;
    int _totalFlashes = 3;
    int _numFlashes = 0;
};
