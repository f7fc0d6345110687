#include "game/ParticleControl.h"

#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"

void ParticleControl::awake() {
    _gc = GameController::find(scene());
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    // The layer is chosen once; a recycled puff keeps it.
    const int r = engine::Random::effectsRange(0, 10);
    const char* layer = (r == 8 || r == 9) ? "Ball" : "BG";
    for (engine::SpriteRenderer* sr : gameObject().getComponentsInChildren<engine::SpriteRenderer>(true)) {
        sr->setSortingLayerName(layer);
    }
}

void ParticleControl::reset() {
    dormant = false;
    showChildren();
}

void ParticleControl::showChildren() {
    for (engine::SpriteRenderer* sr : gameObject().getComponentsInChildren<engine::SpriteRenderer>(true)) {
        sr->setEnabled(true);
    }
}

void ParticleControl::hideChildren() {
    for (engine::SpriteRenderer* sr : gameObject().getComponentsInChildren<engine::SpriteRenderer>(true)) {
        sr->setEnabled(false);
    }
}

void ParticleControl::update() {
    GameController* gc = _gc.get();
    if (dormant || gc == nullptr || gc->isPaused) {
        return;
    }
    // Gravity comes off before the move, so a puff kicked with vy 1 already rises at 0.9 in its
    // first frame.
    vy -= _gravity;
    const float t = engine::Time::deltaTime();
    engine::Vec3 p = transform().position();
    p.x += (gc->speed + vx) * t;
    p.y += vy * t;
    transform().setPosition(p);
    if (p.x > gc->edgeRight || p.y < gc->edgeBtm) {
        // The flag stops the next update() at its first test, so one flight puts the puff in the
        // pool once.
        dormant = true;
        hideChildren();
        gc->snowCache.emplace_back(&gameObject());
    }
}
