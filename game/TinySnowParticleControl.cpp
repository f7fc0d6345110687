#include "game/TinySnowParticleControl.h"

#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/ParticleMotion.h"

void TinySnowParticleControl::awake() {
    _gc = GameController::find(scene());
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    setUp();
}

void TinySnowParticleControl::setUp() {
    std::shared_ptr<engine::Sprite> picture = engine::Random::effectsRange(0, 2) == 0 ? tinySnowPart1 : tinySnowPart2;
    if (engine::SpriteRenderer* sr = _sr.get(); sr != nullptr && picture) {
        sr->sprite = picture;
    }
}

void TinySnowParticleControl::setVels(float velx, float vely) {
    vx = velx;
    vy = vely;
}

void TinySnowParticleControl::update() {
    GameController* gc = _gc.get();
    if (gc == nullptr || gc->isPaused) {
        return;
    }
    if (driftAndFall(transform(), *gc, vx, vy, _gravity)) {
        scene().destroy(gameObject());
    }
}
