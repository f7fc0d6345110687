#pragma once
// BeaverControl: the beaver obstacle's life on the slope. Once fully in view
// it pops out of the snow, gives one alarm call, waits a tenth of a second and
// then digs back down, throwing snow, until the ball picks it up.

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "game/RunEvents.h"

#include <memory>
#include <vector>

class GameController;
class ObsticalBasic;

class BeaverControl final : public engine::Component {
public:
    static constexpr int FRAME_COUNT = 9;

    // Pop-up frames, set by the template.
    std::shared_ptr<engine::Sprite> sf_00, sf_01, sf_02, sf_03, sf_04, sf_05, sf_06, sf_07, sf_08;

    int frameIndex() const { return _index; }
    // Puts other pop-up frames in place (the moonlit ones at night), before or
    // after awake; a list of the wrong length changes nothing.
    void useFrames(const std::vector<std::shared_ptr<engine::Sprite>>& frames);
    float waitLeft() const { return _wait; }

    void awake() override;
    void update() override;

private:
    engine::Ref<GameController> _gc;
    engine::FaceRef<RunEvents> _run;  // what the piece tells the session
    engine::Ref<engine::SpriteRenderer> _sr;
    std::vector<std::shared_ptr<engine::Sprite>> _frames;
    float fps = 20;
    float _gap = 0;
    float _time = 0;
    int _index = 0;
    int _numFrames = FRAME_COUNT;
    float _wait = 0.1f;
    engine::Ref<ObsticalBasic> _ob;
};
