/*
 * Counts frame time down in update() and steps through the sprite list, one step for each gap that
 * awake() derives from fps; awake() has to run first, since it sets the gap and the renderer.
 */
#include "ui/BasicAnim.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

void BasicAnim::awake() {
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _index = 0;
    animComplete = false;
    if (fps <= 0) {
        engine::logLine("BasicAnim on \"%s\": fps %d is not positive, using 15", gameObject().name.c_str(), fps);
        fps = 15;
    }
    _fGap = 1.0f / static_cast<float>(fps);
    _t = 1.0f / static_cast<float>(fps);
}

void BasicAnim::update() {
    bool changed = false;
    _t -= engine::Time::deltaTime();
    if (_t < 0) {
        // At 15 fps a 0.15 s frame takes _t from 0.067 to -0.083, so two gaps are added and _index
        // moves by 2.
        while (_t < 0) {
            _t += _fGap;
            _index += 1;
        }
        changed = true;
    }
    if (_index >= static_cast<int>(sprites.size())) {
        _index = 0;
        animComplete = true;
        if (oneShot) {
            scene().destroy(gameObject());
        }
    }
    if (changed && !sprites.empty()) {
        if (engine::SpriteRenderer* sr = _sr.get()) {
            sr->sprite = sprites[static_cast<std::size_t>(_index)];
        }
    }
}

void BasicAnim::SetFirstFrame(int fn) {
    _index = fn;
}
