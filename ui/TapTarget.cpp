/*
 * Scans the scene's objects for tap targets that are drawn and hit by the point, and keeps the one
 * with the highest sorting rank. Separately, one flag shared by all targets records a claimed
 * press.
 */
#include "ui/TapTarget.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/InputHandler.h"

#include <vector>

// The claim is cleared by the first call made while the pointer is up, not by the release itself.
bool TapTarget::pressClaimed() {
    if (!InputHandler::touchDown) {
        _pressClaimed = false;
    }
    return _pressClaimed;
}

bool TapTarget::drawn(const engine::Renderable* r) {
    if (r == nullptr || !r->isActiveAndEnabled() || r->color.a <= 0.0f) {
        return false;
    }
    // A zero in either axis hides it; a negative, mirrored scale still counts as drawn.
    const engine::Vec3 s = r->transform().lossyScale();
    return s.x != 0.0f && s.y != 0.0f;
}

const TapTarget* TapTarget::topAt(const engine::Scene& scene, engine::Vec3 point) {
    const TapTarget* top = nullptr;
    int topLayer = 0;
    int topOrder = 0;
    std::vector<TapTarget*> targets;
    for (const auto& object : scene.objects()) {
        if (object->isDestroyed()) {
            continue;
        }
        targets.clear();
        object->getComponents(targets);
        for (const TapTarget* t : targets) {
            const engine::Renderable* r = t->tapDrawer();
            if (!drawn(r) || !t->takesTapAt(point)) {
                continue;
            }
            // Layer outranks order: layer 2 with order 0 beats layer 1 with order 9.
            const int layer = r->sortingLayerIndex();
            const int order = r->sortingOrder;
            // Objects are listed in the order they were made: a later one of equal rank draws over.
            if (top == nullptr || layer > topLayer || (layer == topLayer && order >= topOrder)) {
                top = t;
                topLayer = layer;
                topOrder = order;
            }
        }
    }
    return top;
}
