#include "obstacles/SlopeRunAnim.h"

#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "obstacles/ObsticalBasic.h"

#include <cmath>

namespace {

constexpr float KICK_BOOST = 1.5f;

}  // namespace

void SlopeRunAnim::awake() {
    _frames = {sf_00, sf_01, sf_02, sf_03, sf_04, sf_05};
    _gc = GameController::find(scene());
    _run = RunEvents::find(scene());
    _ob = gameObject().getComponent<ObsticalBasic>();
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
}

void SlopeRunAnim::useFrames(const std::vector<std::shared_ptr<engine::Sprite>>& frames) {
    if (frames.size() != FRAME_COUNT) {
        return;
    }
    // Both the slots and the list are written: awake rebuilds the list from the slots, so a swap
    // made before it would otherwise be lost.
    std::shared_ptr<engine::Sprite>* const slots[] = {&sf_00, &sf_01, &sf_02, &sf_03, &sf_04, &sf_05};
    for (std::size_t i = 0; i < FRAME_COUNT; ++i) {
        *slots[i] = frames[i];
    }
    _frames = frames;
}

void SlopeRunAnim::update() {
    if (ObsticalBasic* ob = _ob.get(); ob != nullptr && (ob->hitball || ob->exiting)) {
        return;
    }
    // Every creature of a kind runs in step: the cycle follows the scene's clock.
    const float t = engine::Time::timeSinceLevelLoad();
    _index = static_cast<int>(std::floor(t * fps)) % FRAME_COUNT;
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->sprite = _frames[static_cast<std::size_t>(_index)];
    }
    RunEvents* run = _run.get();
    if (_index != FRAME_COUNT - 1 || run == nullptr) {
        return;
    }
    const int a = engine::Random::effectsRange(1, 5);
    const int b = engine::Random::effectsRange(1, 3);
    const int c = engine::Random::effectsRange(1, 10);
    const int d = engine::Random::effectsRange(5, 10);
    const engine::Vec3 p = transform().position();
    run->createTinySnowParticle({p.x + static_cast<float>(a) * _kickReach, p.y + static_cast<float>(b) * _kickReach, p.z},
                                {0.1f * static_cast<float>(c) * KICK_BOOST, 0.2f * static_cast<float>(d) * KICK_BOOST});
}
