/*
 * Drives the x and y scale through a growing and a shrinking phase, chosen by _dir, then removes
 * the component and leaves the object.
 */
#include "ui/PopOn.h"

#include "engine/Scene.h"
#include "engine/Time.h"

namespace {
constexpr float OVERSHOOT = 1.1f;
constexpr float SHRINK_SPEED = -4.0f;
}  // namespace

void PopOn::start() {
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    // Half size is applied on the first frame, before the wait in update runs down.
    _scale = 0.5f;
    _ls = transform().localScale;
    applyScale();
}

void PopOn::update() {
    if (_wait > 0) {
        _wait -= engine::Time::deltaTime();
        return;
    }
    engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr || !sr->isActiveAndEnabled()) {
        return;
    }
    if (_scaleComplete) {
        scene().destroy(*this);
        return;
    }
    // Counted in fixed steps per frame, so the pop has the same number of frames at any frame rate.
    const float step = engine::Time::fixedDeltaTime();
    // With a fixed step of 0.02 the scale goes 0.5, 0.66, 0.82, 0.98, 1.14, holds for one frame as
    // _dir flips, then falls to 1.06 and 0.98 before it is set to 1.
    if (_dir >= 1) {
        if (_scale < OVERSHOOT) {
            _scale += step * _speed;
        } else {
            _dir = -1;
        }
    } else {
        if (_scale >= 1) {
            _scale += step * SHRINK_SPEED;
        } else {
            _scale = 1;
            _scaleComplete = true;
        }
    }
    applyScale();
}

void PopOn::applyScale() {
    transform().localScale = {_scale, _scale, _ls.z};
}
