#pragma once
// ScreenWrapBG: the far mountains. They drift right at a tenth of the slope's
// pace (parallax) and jump back by one picture width when they would show an
// edge; the art repeats, so the jump is invisible. The art is three pictures
// wide, so it covers the screen as long as its centre stays within one and a
// half pictures of the right edge; a window that grows may bring it back one.

#include "engine/GameObject.h"
#include "game/GameController.h"

class ScreenWrapBG final : public engine::Component {
public:
    engine::Ref<GameController> _gc;
    float _w = 0;              // picture width
    float _speedScale = 0.1f;  // share of the slope's pace

    void start() override;
    void update() override;
    void onScreenResize() override;
};
