#include "game/GentleSnow.h"

#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameOptions.h"
#include "game/ScreenFill.h"

#include <cmath>

namespace {
// Spread the flakes evenly without a random source: the golden ratio's steps
// cover 0..1 with no two flakes close.
constexpr float GOLDEN = 0.618034f;
float fraction(float v) { return v - std::floor(v); }
}  // namespace

void GentleSnow::start() {
    for (int i = 0; i < FLAKES; ++i) {
        engine::GameObject& object = scene().createObject("GentleFlake");
        object.transform().setParent(&transform(), false);
        auto& sr = object.addComponent<engine::SpriteRenderer>();
        if (!pictures.empty()) {
            sr.sprite = pictures[static_cast<std::size_t>(i) % pictures.size()];
        }
        sr.setSortingLayerName(sortingLayer);
        sr.color = {1, 1, 1, 0.8f};
        Flake f;
        f.object = &object;
        f.x = fraction(0.13f + GOLDEN * static_cast<float>(i));
        f.y = fraction(0.37f + GOLDEN * GOLDEN * static_cast<float>(i * 3));
        f.phase = 0.9f * static_cast<float>(i);
        _flakes.push_back(f);
    }
}

void GentleSnow::update() {
    const bool shown = GameOptions::reducedMotion;
    float right = 0, left = 0, top = 0, btm = 0;
    measureScreenEdges(right, left, top, btm);
    const float w = right - left;
    const float h = top - btm;
    const float dt = engine::Time::deltaTime();
    _time += dt;
    for (Flake& f : _flakes) {
        engine::GameObject* object = f.object.get();
        if (object == nullptr) {
            continue;
        }
        auto* sr = object->getComponent<engine::SpriteRenderer>();
        if (sr != nullptr && sr->enabled() != shown) {
            sr->setEnabled(shown);
        }
        if (!shown || h <= 0) {
            continue;
        }
        f.y += FALL_SPEED * dt / h;
        if (f.y > 1.05f) {
            f.y -= 1.1f;
            f.x = fraction(f.x + GOLDEN);
        }
        const float sway = SWAY * std::sin(f.phase + 0.8f * _time);
        object->transform().setPosition({left + f.x * w + sway, top - f.y * h, 0});
    }
}
