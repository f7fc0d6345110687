#include "game/SlopeControl.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"

void SlopeControl::start() {
    _gc = GameController::find(scene());
    _startV3 = transform().position();
    if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>()) {
        const engine::Vec2 size = sr->bounds().size();
        _w = size.x;
        _h = size.y;
    }
    if (!duplicate.empty()) {
        // Placed in world units, so a scaled tile still meets its copy edge to edge.
        const engine::Vec3 at = _startV3 + engine::Vec3{-_w, -_h / 2, 0};
        scene().instantiate(duplicate, at, 0, &transform());
    }
}

void SlopeControl::update() {
    GameController* gc = _gc.get();
    if (gc == nullptr || gc->state == GameController::ROLL_IN || gc->state == GameController::START_MENU ||
        gc->state == GameController::SHOP) {
        return;
    }
    const float t = engine::Time::deltaTime();
    engine::Vec3 p = transform().position();
    const engine::Vec3 d = gc->slopeScroll(gc->speed, t);
    p.x += d.x;
    p.y += d.y;
    if (static_cast<double>(p.x) - static_cast<double>(_w) / 2.0 > static_cast<double>(gc->edgeRight)) {
        p.x -= _w;
        p.y -= _h / 2;
    }
    transform().setPosition(p);
}
