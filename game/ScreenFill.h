#pragma once
// ScreenFill and ScreenFillScaleX: sprites that stretch to the screen on their
// first frame — the sky fills it both ways, strips of scenery only across —
// and again whenever the window changes shape.

#include "engine/GameObject.h"

class ScreenFill final : public engine::Component {
public:
    float edgeRight = 0;
    float edgeLeft = 0;
    float edgeTop = 0;
    float edgeBtm = 0;

    void start() override;
    void onScreenResize() override;

private:
    void fill();
    // The picture's size as the designers made it, before any stretching.
    float _w = 0;
    float _h = 0;
};

class ScreenFillScaleX final : public engine::Component {
public:
    float edgeRight = 0;
    float edgeLeft = 0;
    float edgeTop = 0;
    float edgeBtm = 0;

    void start() override;
    void onScreenResize() override;

private:
    void fill();
    float _w = 0;
    float _h = 0;
};

// The world coordinates of the visible area, as the main camera sees it now.
// False (and the edges untouched) when there is no camera.
bool measureScreenEdges(float& edgeRight, float& edgeLeft, float& edgeTop, float& edgeBtm);
