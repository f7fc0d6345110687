#include "game/ScreenWrapBG.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/ScreenFill.h"

void ScreenWrapBG::start() {
    _gc = GameController::find(scene());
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

void ScreenWrapBG::onScreenResize() {
    if (!(_w > 0)) {
        return;
    }
    // Measured here: the scenery is made before the controller, so it hears of the change first.
    float right = 0, left = 0, top = 0, bottom = 0;
    if (!measureScreenEdges(right, left, top, bottom)) {
        return;
    }
    // Drifted far to the left for a narrow window, it would end short of a wider one's right edge.
    engine::Vec3 p = transform().position();
    while (p.x + 1.5f * _w <= right) {
        p.x += _w;
    }
    transform().setPosition(p);
}
