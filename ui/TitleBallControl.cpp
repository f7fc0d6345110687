/*
 * Picks the picture from the time since the scene loaded, so slow frames skip pictures rather than
 * slow the loop.
 */
#include "ui/TitleBallControl.h"

#include "engine/Time.h"

#include <cmath>

int titleFrameIndex(float seconds, int fps, int count) {
    if (count <= 0 || seconds < 0) {
        return 0;
    }
    // At 15 fps, 0.7 s gives 10.5, floored to 10, which wraps to picture 0 of ten.
    const auto whole = static_cast<long long>(std::floor(seconds * static_cast<float>(fps)));
    return static_cast<int>(whole % count);
}

void TitleBallControl::awake() {
    _sprites = {sf_00, sf_01, sf_02, sf_03, sf_04, sf_05, sf_06, sf_07, sf_08, sf_09};
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
}

void TitleBallControl::update() {
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->sprite = _sprites[static_cast<std::size_t>(
            titleFrameIndex(engine::Time::timeSinceLevelLoad(), fps, FRAME_COUNT))];
    }
}
