#include "ui/WarningAlert.h"

#include "audio/SoundManager.h"
#include "engine/Scene.h"
#include "game/GameController.h"
#include "game/GameOptions.h"

namespace {

constexpr float STEP = 0.1f;          // opacity change per frame
constexpr float CORNER_INSET = 0.5f;  // from the left and top screen edges

}  // namespace

void WarningAlert::start() {
    _gc = GameController::find(scene());
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _alpha = 0;
    _step = STEP;
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->color = {1, 1, 1, 0};
    }
    _totalFlashes = 3;
    _numFlashes = 0;
    // Needs _gc from above; without a controller the object stays where it was made.
    onScreenResize();
    SoundManager::PlaySFX(SoundManager::warning, 1, 1, false, false);
}

void WarningAlert::onScreenResize() {
    // Always in the top-left corner, however the window changes while it flashes.
    if (GameController* gc = _gc.get()) {
        transform().setPosition({gc->edgeLeft + CORNER_INSET, gc->edgeTop - CORNER_INSET, 0});
    }
}

void WarningAlert::update() {
    if (_step > 0) {
        if (_alpha < 1) {
            _alpha += _step;
        } else {
            _alpha = 1;
            _step = -STEP;
            _numFlashes += 1;
        }
    } else {
        if (_alpha > 0) {
            _alpha += _step;
        } else {
            _alpha = 0;
            _step = STEP;
            if (_numFlashes == _totalFlashes) {
                scene().destroy(gameObject());
            }
        }
    }
    if (engine::SpriteRenderer* sr = _sr.get()) {
        // With less motion the sign stands still for the same time instead of flashing.
        sr->color = {1, 1, 1, GameOptions::reducedMotion ? 1.0f : _alpha};
    }
}
