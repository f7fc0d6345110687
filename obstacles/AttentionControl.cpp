/*
 * Counts down a wait, then fades the bubble in and plays the whistle once. The sprite loop runs
 * beside the fade rather than after it, so the picture is already moving while it is still half
 * clear.
 */
#include "obstacles/AttentionControl.h"

#include "audio/SoundManager.h"
#include "engine/Time.h"

#include <algorithm>

namespace {

constexpr float FADE_RATE = 4;  // a quarter of a second from hidden to full

}  // namespace

void AttentionControl::awake() {
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _index = 0;
    // A gap of 0 marks a still picture: update() returns before the catch-up loop, which could
    // never end with nothing to add.
    _fGap = fps > 0 ? 1 / fps : 0;
    _t = _fGap;
    _alpha = 0;
    if (engine::SpriteRenderer* sr = _sr.get()) {
        if (!sprites.empty()) {
            sr->sprite = sprites[0];
        }
        sr->color = {1, 1, 1, _alpha};
    }
}

void AttentionControl::update() {
    const float dt = engine::Time::deltaTime();
    if (_wait > 0) {
        _wait -= dt;
        return;
    }
    engine::SpriteRenderer* sr = _sr.get();
    if (_alpha < 1) {
        _alpha = std::min(_alpha + FADE_RATE * dt, 1.0f);
        if (sr != nullptr) {
            sr->color = {1, 1, 1, _alpha};
        }
    } else if (!_sfxPlayed) {
        // Reached on the first frame that begins with the bubble fully opaque, one after the fade
        // ends.
        _sfxPlayed = true;
        SoundManager::PlaySFX(SoundManager::whistle, 0.2f, 1);
    }
    if (sprites.empty() || _fGap <= 0) {
        return;
    }
    _t -= dt;
    bool advanced = false;
    // A slow frame may skip pictures: at 10 fps, a 0.25 s frame takes _t from 0.1 to -0.15, and
    // two steps bring it back to 0.05. Only the last picture is shown.
    while (_t < 0) {
        _t += _fGap;
        _index = (_index + 1) % static_cast<int>(sprites.size());
        advanced = true;
    }
    if (advanced && sr != nullptr) {
        sr->sprite = sprites[static_cast<std::size_t>(_index)];
    }
}
