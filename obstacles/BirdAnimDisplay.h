#pragma once
// BirdAnimDisplay: the bird's wing beats, and the flurry when a fly-away bird
// is startled; after one round of startle frames it goes back to flying.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class BirdAnimDisplay final : public engine::Component {
public:
    static constexpr int FLY = 0;
    static constexpr int STARTLE = 1;

    // Frame sets, set by the template.
    std::vector<std::shared_ptr<engine::Sprite>> flySprites;
    std::vector<std::shared_ptr<engine::Sprite>> startleSprites;

    void showStartleAnim();
    int state() const { return _state; }
    int frameIndex() const { return _index; }

    void awake() override;
    void update() override;

private:
    void showFrame();

    engine::Ref<engine::SpriteRenderer> _sr;
    const std::vector<std::shared_ptr<engine::Sprite>>* _curSprites = &flySprites;
    float fps = 10;
    float _gap = 0.1f;
    float _time = 0.1f;
    int _index = 0;
    int _state = FLY;
};
