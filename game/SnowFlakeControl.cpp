#include "game/SnowFlakeControl.h"

#include "engine/PortableMath.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/Utils.h"

#include <cmath>

void SnowFlakeControl::awake() {
    _gc = GameController::find(scene());
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _steps = STEPS;
    _index = engine::Random::effectsRange(0, 16);
}

void SnowFlakeControl::setUp() {
    const int pick = engine::Random::effectsRange(0, 4);
    std::shared_ptr<engine::Sprite> picture = pick == 0 ? flake1 : pick == 1 ? flake2 : flake3;
    if (engine::SpriteRenderer* sr = _sr.get()) {
        if (picture) {
            sr->sprite = picture;
        }
        const engine::Vec2 size = sr->bounds().size();
        _w = size.x;
        _h = size.y;
        sr->setEnabled(!GameOptions::reducedMotion);
    }
    _angle = 10.0f * static_cast<float>(engine::Random::effectsRange(0, 36));
    _dormant = false;
}

void SnowFlakeControl::update() {
    GameController* gc = _gc.get();
    if (_dormant || gc == nullptr) {
        return;
    }
    // Flakes ignore the pause flag: with a frozen clock they stand still while their swirl goes on.
    const int step = _steps[static_cast<std::size_t>(_index)];
    _index = (_index + 1) % 16;
    _angle += static_cast<float>(step * engine::Random::effectsRange(0, 3));
    if (_angle > 360) {
        _angle -= 360;
    }
    // Smaller flakes swirl more.
    const float f = 0.3f - _w;
    const float rad = _angle * Utils::DEG_TO_RAD;
    float vy2 = Utils::clamp(vy + f * engine::portable::sin(rad), -0.4f, 0.2f);
    float vx2 = Utils::clamp(vx + f * engine::portable::cos(rad) + 0.15f, -0.5f, 0.8f);
    if (gc->state == GameController::IN_GAME) {
        vx2 += gc->speed * 0.1f;
    }
    vy2 -= 0.1f;
    const float t = engine::Time::deltaTime();
    engine::Vec3 p = transform().position();
    p.x += vx2 * t;
    p.y += vy2 * t;
    transform().setPosition(p);
    vx = 0.8f * vx2;
    vy = 0.8f * vy2;
    // With less motion the gentle snow is drawn instead; these flakes go on
    // unseen, so everything else happens exactly as it would.
    if (engine::SpriteRenderer* sr = _sr.get(); sr != nullptr && sr->enabled() == GameOptions::reducedMotion) {
        sr->setEnabled(!GameOptions::reducedMotion);
    }
    if (p.x > gc->edgeRight || p.y < gc->edgeBtm) {
        _dormant = true;
        if (engine::SpriteRenderer* sr = _sr.get()) {
            sr->setEnabled(false);
        }
        gc->snowFlakeCache.emplace_back(&gameObject());
        gc->createsnowFlake(false);
    }
}
