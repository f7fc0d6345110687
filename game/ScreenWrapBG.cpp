#include "game/ScreenWrapBG.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"

void ScreenWrapBG::start() {
    if (engine::GameObject* go = scene().findWithTag("GameController")) {
        _gc = go->getComponent<GameController>();
    }
    if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>()) {
        _w = sr->bounds().size().x;
    }
    _speedScale = 0.1f;
}

void ScreenWrapBG::update() {
    GameController* gc = _gc.get();
    if (gc == nullptr || gc->state == GameController::ROLL_IN || gc->state == GameController::START_MENU) {
        return;
    }
    engine::Vec3 p = transform().position();
    p.x += gc->speed * _speedScale * engine::Time::deltaTime();
    if (p.x + _w / 2 > gc->edgeRight) {
        p.x -= _w;
    }
    transform().setPosition(p);
}
