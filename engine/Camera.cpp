/*
 * Screen conversions go through viewport space both ways, so the letterbox offset and the y flip
 * stay in the two screen methods.
 */
#include "engine/Camera.h"

#include "engine/Scene.h"

namespace engine {

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    // Maps 0..1 to -1..1 around the camera: at size 1 in a 1280x720 view, x = 0.75 lands 0.89
    // units right of centre.
    const Vec3 c = transform().position();
    return {c.x + (viewport.x * 2.0f - 1.0f) * halfWidth(), c.y + (viewport.y * 2.0f - 1.0f) * orthographicSize,
            viewport.z};
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Vec3 c = transform().position();
    return {((world.x - c.x) / halfWidth() + 1.0f) * 0.5f, ((world.y - c.y) / orthographicSize + 1.0f) * 0.5f,
            world.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    // A view without size yields the camera's centre instead of a division by zero.
    const float vx = viewW > 0 ? (screen.x - viewX) / viewW : 0.5f;
    const float vy = viewH > 0 ? 1.0f - (screen.y - viewY) / viewH : 0.5f;
    return viewportToWorldPoint({vx, vy, screen.z});
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec3 v = worldToViewportPoint(world);
    return {viewX + v.x * viewW, viewY + (1.0f - v.y) * viewH, world.z};
}

Camera* Camera::main() {
    Scene* scene = Scene::active();
    return scene != nullptr ? scene->mainCamera() : nullptr;
}

}  // namespace engine
