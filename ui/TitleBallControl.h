#pragma once
// TitleBallControl: the rolling title ball, a loop of ten pictures played at
// a steady rate from the moment the game scene loaded.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <array>
#include <memory>

class TitleBallControl final : public engine::Component {
public:
    static constexpr int FRAME_COUNT = 10;

    // The ten pictures of one turn, filled by the title ball's template.
    std::shared_ptr<engine::Sprite> sf_00, sf_01, sf_02, sf_03, sf_04, sf_05, sf_06, sf_07, sf_08, sf_09;
    std::array<std::shared_ptr<engine::Sprite>, FRAME_COUNT> _sprites{};
    int fps = 15;
    engine::Ref<engine::SpriteRenderer> _sr;

    void awake() override;
    void update() override;
};

// The picture a looping title animation shows `seconds` after the scene
// loaded: whole images at `fps` per second, wrapping after `count`.
int titleFrameIndex(float seconds, int fps, int count);
