#include "player/FeetAnimController.h"

#include "engine/Log.h"
#include "engine/PictureStore.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"

#include <cmath>
#include <string>

void FeetAnimController::loadFrames(FeetAnimController& feet) {
    std::shared_ptr<engine::Sprite>* slots[FRAME_COUNT] = {&feet.sf_00, &feet.sf_01, &feet.sf_02,
                                                           &feet.sf_03, &feet.sf_04, &feet.sf_05};
    for (int i = 0; i < FRAME_COUNT; ++i) {
        *slots[i] = engine::pictures().request("Sprites/Feet/sf_0" + std::to_string(i));
    }
}

void FeetAnimController::awake() {
    _gc = GameController::find(scene());
    if (!_gc) {
        engine::logLine("FeetAnimController: no GameController found; the prints stay put");
    }
    _frames = {sf_00, sf_01, sf_02, sf_03, sf_04, sf_05};
    sr = gameObject().getComponent<engine::SpriteRenderer>();
}

void FeetAnimController::update() {
    if (_gc && _gc->state != GameController::ROLL_IN) {
        const float dt = engine::Time::deltaTime();
        transform().translate(_gc->slopeScroll(_gc->speed, dt));
        if (transform().position().x - 1 > _gc->edgeRight) {
            scene().destroy(gameObject());
            return;
        }
    }
    _frame = static_cast<int>(std::floor(engine::Time::timeSinceLevelLoad() * fps)) % FRAME_COUNT;
    if (sr && _frames[static_cast<size_t>(_frame)]) {
        sr->sprite = _frames[static_cast<size_t>(_frame)];
    }
}
