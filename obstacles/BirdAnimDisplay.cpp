/*
 * Steps through one of two frame lists on a countdown, with _curSprites pointing at the list in
 * use. showStartleAnim() switches to the startle list, and update() switches back when that list
 * runs out.
 */
#include "obstacles/BirdAnimDisplay.h"

#include "engine/Time.h"

void BirdAnimDisplay::awake() {
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _gap = 1 / fps;
    _time = _gap;
    _curSprites = &flySprites;
    _index = 0;
    _state = FLY;
    showFrame();
}

// A repeated call during the flurry is ignored, so it cannot restart it. The countdown is left
// running, so the first startle frame lasts only what remained of the current gap.
void BirdAnimDisplay::showStartleAnim() {
    if (_state == STARTLE) {
        return;
    }
    _curSprites = &startleSprites;
    _state = STARTLE;
    _index = 0;
    showFrame();
}

void BirdAnimDisplay::update() {
    _time -= engine::Time::deltaTime();
    bool advanced = false;
    // Catch up every frame owed, so a slow frame does not slow the wings.
    while (_time < 0) {
        // With 0.02 s left and an update of 0.25 s the timer falls to -0.23, three gaps of 0.1
        // bring it to 0.07, and the index moves on by three.
        _time += _gap;
        ++_index;
        advanced = true;
        if (_index >= static_cast<int>(_curSprites->size())) {
            _index = 0;
            if (_state == STARTLE) {
                _curSprites = &flySprites;
                _state = FLY;
            }
        }
    }
    if (advanced) {
        showFrame();
    }
}

void BirdAnimDisplay::showFrame() {
    engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr || _index < 0 || _index >= static_cast<int>(_curSprites->size())) {
        return;
    }
    sr->sprite = (*_curSprites)[static_cast<std::size_t>(_index)];
}
