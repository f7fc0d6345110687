#include "game/SoundCue.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/GameOptions.h"

#include <algorithm>

namespace {
// How far inside the edges the bubble stays (its half size and a little room).
constexpr float IN_FROM_SIDE = 0.3f;
constexpr float IN_FROM_TOP = 0.35f;
constexpr float IN_FROM_BOTTOM = 0.2f;
// Above what made the sound.
constexpr float ABOVE = 0.3f;
}  // namespace

void SoundCue::show(engine::Scene& scene, const std::string& word, engine::Vec3 from) {
    if (!GameOptions::cuesShown()) {
        return;
    }
    const GameController* gc = GameController::find(scene);
    engine::Vec3 at{from.x, from.y + ABOVE, 0};
    if (gc != nullptr) {
        at.x = std::clamp(at.x, gc->edgeLeft + IN_FROM_SIDE, gc->edgeRight - IN_FROM_SIDE);
        at.y = std::clamp(at.y, gc->edgeBtm + IN_FROM_BOTTOM, gc->edgeTop - IN_FROM_TOP);
    }
    engine::GameObject* cue = scene.instantiate(TEMPLATE, at);
    if (cue == nullptr) {
        return;
    }
    for (auto* text : cue->getComponentsInChildren<engine::TextMesh>(true)) {
        text->text = word;
    }
}

void SoundCue::update() {
    _age += engine::Time::deltaTime();
    const float fade = std::clamp((SECONDS - _age) / (SECONDS / 3), 0.0f, 1.0f);
    for (auto* sr : gameObject().getComponentsInChildren<engine::SpriteRenderer>(true)) {
        sr->color.a = fade;
    }
    for (auto* text : gameObject().getComponentsInChildren<engine::TextMesh>(true)) {
        text->color.a = fade;
    }
    if (_age >= SECONDS) {
        scene().destroy(gameObject());
    }
}
