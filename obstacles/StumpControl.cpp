#include "obstacles/StumpControl.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"

void StumpControl::awake() {
    _gc = GameController::find(scene());
}

void StumpControl::update() {
    const GameController* gc = _gc.get();
    if (gc == nullptr) {
        return;
    }
    // A new run clears the slope at once.
    if (gc->state == GameController::ROLL_IN) {
        scene().destroy(gameObject());
        return;
    }
    const float dt = engine::Time::deltaTime();
    transform().translate(gc->slopeScroll(gc->speed, dt));
    const auto* sr = gameObject().getComponent<engine::SpriteRenderer>();
    const float left = sr != nullptr ? sr->bounds().min.x : transform().position().x;
    if (left > gc->edgeRight) {
        scene().destroy(gameObject());
    }
}
