#pragma once
// SnowWaveControl: the wave of snow the player's ball pushes in front of it.
// It follows the ball and loops its running frames; when a new ball swaps in
// the wave rises once and then runs on. It goes when the ball goes.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class SnowWaveControl final : public engine::Component {
public:
    static constexpr int FRAME_COUNT = 10;
    static constexpr int RISE_FRAME_COUNT = 9;

    // Running frames and rising frames, set by the template.
    std::shared_ptr<engine::Sprite> sf_00, sf_01, sf_02, sf_03, sf_04, sf_05, sf_06, sf_07, sf_08, sf_09;
    std::shared_ptr<engine::Sprite> sf_rise_00, sf_rise_01, sf_rise_02, sf_rise_03, sf_rise_04, sf_rise_05,
        sf_rise_06, sf_rise_07, sf_rise_08;

    // The wave rises when a new ball rolls in (restarts even if already rising).
    void growBig();

    bool isRising() const { return _rising; }
    int frameIndex() const { return _index; }

    void awake() override;
    void update() override;

private:
    engine::Ref<engine::GameObject> _ball;
    engine::Ref<engine::SpriteRenderer> _sr;
    std::vector<std::shared_ptr<engine::Sprite>> _frames;
    std::vector<std::shared_ptr<engine::Sprite>> _riseFrames;
    float fps = 30;
    float _t = 0;
    int _index = 0;
    bool _rising = false;
};
