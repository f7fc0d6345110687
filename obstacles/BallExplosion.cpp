#include "obstacles/BallExplosion.h"

#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"

#include <cmath>

void BallExplosion::awake() {
    _frames = {sf_00, sf_01, sf_02, sf_03, sf_04};
    _gc = GameController::find(scene());
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _elapsed = 0;
}

void BallExplosion::update() {
    const float dt = engine::Time::deltaTime();
    if (const GameController* gc = _gc.get()) {
        transform().translate(gc->slopeScroll(gc->speed, dt));
    }
    _elapsed += dt;
    const int index = static_cast<int>(std::floor(_elapsed * fps)) % FRAME_COUNT;
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->sprite = _frames[static_cast<std::size_t>(index)];
    }
    if (index == FRAME_COUNT - 1) {
        scene().destroy(gameObject());
    }
}
