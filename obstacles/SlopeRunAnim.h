#pragma once
// The run cycle shared by the creatures that trot up the slope (moose and
// penguins): six frames in step with the scene's clock, a puff of snow kicked
// up on the last frame of every cycle, frozen once the ball has the creature
// or it is flying away. Each creature says how far from its feet the snow flies.

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "game/RunEvents.h"

#include <memory>
#include <vector>

class GameController;
class ObsticalBasic;

class SlopeRunAnim : public engine::Component {
public:
    static constexpr int FRAME_COUNT = 6;

    // Run frames, set by the template.
    std::shared_ptr<engine::Sprite> sf_00, sf_01, sf_02, sf_03, sf_04, sf_05;

    int frameIndex() const { return _index; }
    // Puts other run frames in place (the moonlit ones at night), before or
    // after awake; a list of the wrong length changes nothing.
    void useFrames(const std::vector<std::shared_ptr<engine::Sprite>>& frames);

    void awake() override;
    void update() override;

protected:
    explicit SlopeRunAnim(float kickReach) : _kickReach(kickReach) {}

private:
    engine::Ref<GameController> _gc;
    engine::FaceRef<RunEvents> _run;  // what the piece tells the session
    engine::Ref<engine::SpriteRenderer> _sr;
    std::vector<std::shared_ptr<engine::Sprite>> _frames;
    float fps = 15;
    int _index = 0;
    engine::Ref<ObsticalBasic> _ob;
    float _kickReach;
};
