#pragma once
// FeetAnimController: a trail of paw prints in the snow that scrolls away with
// the slope, drawn one print per frame in a short loop, and removes itself once
// it has left the screen on the right.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class GameController;

class FeetAnimController final : public engine::Component {
public:
    static constexpr int FRAME_COUNT = 6;

    // The six frames of the trail, set by the template ("Sprites/Feet/sf_00" ...).
    std::shared_ptr<engine::Sprite> sf_00, sf_01, sf_02, sf_03, sf_04, sf_05;

    // Fills sf_00 ... sf_05 from the art, for the template's builder.
    static void loadFrames(FeetAnimController& feet);

    int currentFrame() const { return _frame; }

    void awake() override;
    void update() override;

private:
    engine::Ref<GameController> _gc;
    std::vector<std::shared_ptr<engine::Sprite>> _frames;
    float fps = 10;
    engine::Ref<engine::SpriteRenderer> sr;
    int _frame = 0;
};
