#include "game/SnowBallParticle.h"

#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"

void SnowBallParticle::awake() {
    if (engine::GameObject* go = scene().findWithTag("GameController")) {
        _gc = go->getComponent<GameController>();
    }
}

void SnowBallParticle::update() {
    GameController* gc = _gc.get();
    if (gc == nullptr || gc->isPaused) {
        return;
    }
    vy -= _gravity;
    const float t = engine::Time::deltaTime();
    engine::Vec3 p = transform().position();
    p.x += (gc->speed + vx) * t;
    p.y += vy * t;
    transform().setPosition(p);
    if (p.x > gc->edgeRight || p.y < gc->edgeBtm) {
        scene().destroy(gameObject());
    }
}
