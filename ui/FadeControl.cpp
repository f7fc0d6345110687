/*
 * Steps the picture's opacity once per update, up to 1 or, after `remove`, down to 0, and destroys
 * the object on the following update.
 */
#include "ui/FadeControl.h"

#include "engine/Scene.h"

#include <cmath>

namespace {
constexpr float FADE_IN_STEP = 0.05f;
}

void FadeControl::start() {
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _alpha = 0;
    applyAlpha();
}

void FadeControl::update() {
    const float before = _alpha;
    if (_fadeOut) {
        if (_alpha > 0) {
            _alpha -= _fade;
        } else {
            scene().destroy(gameObject());
            return;
        }
    } else if (_alpha < 1) {
        _alpha += FADE_IN_STEP;
    } else {
        _alpha = 1;
    }
    if (_alpha != before) {
        applyAlpha();
    }
}

void FadeControl::remove(float fade) {
    _fadeOut = true;
    // Taking the absolute value lets callers pass -0.1 or 0.1 and get the same fade-out.
    _fade = std::fabs(fade);
}

void FadeControl::applyAlpha() {
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->color = {1, 1, 1, _alpha};
    }
}
