/*
 * Takes a tap anywhere inside its sprite's bounds, and none without a sprite renderer.
 */
#include "ui/TapShield.h"

void TapShield::awake() { _sr = gameObject().getComponent<engine::SpriteRenderer>(); }

bool TapShield::takesTapAt(engine::Vec3 point) const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr != nullptr && sr->bounds().contains(point.xy());
}
