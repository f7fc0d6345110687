#pragma once
// MooseAnimControl: the moose obstacle's run cycle on the slope, kicking up a
// puff of snow on the last frame of every cycle; it freezes once the ball has
// it or it is flying away.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class GameController;
class ObsticalBasic;

class MooseAnimControl final : public engine::Component {
public:
    static constexpr int FRAME_COUNT = 6;

    // Run frames, set by the template.
    std::shared_ptr<engine::Sprite> sf_00, sf_01, sf_02, sf_03, sf_04, sf_05;

    int frameIndex() const { return _index; }

    void awake() override;
    void update() override;

private:
    engine::Ref<GameController> _gc;
    engine::Ref<engine::SpriteRenderer> _sr;
    std::vector<std::shared_ptr<engine::Sprite>> _frames;
    float fps = 15;
    int _index = 0;
    engine::Ref<ObsticalBasic> _ob;
};
