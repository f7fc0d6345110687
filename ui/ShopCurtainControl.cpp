#include "ui/ShopCurtainControl.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "game/GameController.h"

namespace {
constexpr int DEFAULT_FPS = 15;
}  // namespace

void ShopCurtainControl::awake() {
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    if (fps <= 0) {
        engine::logLine("ShopCurtainControl: fps %d is not positive, using %d", fps, DEFAULT_FPS);
        fps = DEFAULT_FPS;
    }
    if (static_cast<int>(sprites.size()) <= FIRST_FRAME) {
        engine::logLine("ShopCurtainControl: %d curtain frames, at least %d needed; the curtain will not show",
                        static_cast<int>(sprites.size()), FIRST_FRAME + 1);
    }
    _fGap = 1.0f / static_cast<float>(fps);
    _t = 1.0f / static_cast<float>(fps);
    _index = FIRST_FRAME;
    showFrame();
    openCurtains();
}

void ShopCurtainControl::openCurtains() {
    if (_state != OPEN) {
        _state = OPEN;
        _animate = true;
    }
}

void ShopCurtainControl::closeCurtains(int nextBearType) {
    if (_state == CLOSED) {
        return;
    }
    _nextBearType = nextBearType;
    _state = CLOSED;
    _animate = true;
}

void ShopCurtainControl::update() {
    if (!_animate) {
        return;
    }
    bool changed = false;
    _t -= engine::Time::deltaTime();
    // A slow frame catches up the frames it skipped, one at a time, so the
    // shut frame is never jumped over; once the curtain stops, the rest of the
    // time is dropped.
    while (_t < 0) {
        _t += _fGap;
        if (_animate) {
            advance();
            changed = true;
        }
    }
    if (changed) {
        showFrame();
    }
}

void ShopCurtainControl::advance() {
    _index += 1;
    if (_index >= static_cast<int>(sprites.size())) {
        _index = 0;
        if (_state == OPEN) {
            _animate = false;
        }
    } else if (_index == SHUT_FRAME && _state == CLOSED) {
        // Fully shut: the new bear goes on stage out of sight.
        _animate = false;
        GameController::chooseBear(_nextBearType);
        openCurtains();
    }
}

void ShopCurtainControl::showFrame() {
    engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr || _index < 0 || _index >= static_cast<int>(sprites.size())) {
        return;
    }
    sr->sprite = sprites[static_cast<std::size_t>(_index)];
}
