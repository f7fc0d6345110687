#pragma once
// BallExplosion: the short burst of snow where the old ball stood after a
// swap. It rides the slope, plays its five frames once and goes (about 4/15 s).

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class GameController;

class BallExplosion final : public engine::Component {
public:
    static constexpr int FRAME_COUNT = 5;

    // The burst's frames, set by the template.
    std::shared_ptr<engine::Sprite> sf_00, sf_01, sf_02, sf_03, sf_04;

    void awake() override;
    void update() override;

private:
    std::vector<std::shared_ptr<engine::Sprite>> _frames;
    float fps = 15;
    float _elapsed = 0;
    engine::Ref<engine::SpriteRenderer> _sr;
    engine::Ref<GameController> _gc;
};
