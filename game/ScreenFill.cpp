#include "game/ScreenFill.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <cmath>

bool measureScreenEdges(float& edgeRight, float& edgeLeft, float& edgeTop, float& edgeBtm) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        engine::logLine("screen edges: no main camera, edges stay as they were");
        return false;
    }
    const engine::Vec3 topRight = camera->viewportToWorldPoint({1, 1, 0});
    const engine::Vec3 bottomLeft = camera->viewportToWorldPoint({0, 0, 0});
    edgeRight = topRight.x;
    edgeTop = topRight.y;
    edgeLeft = bottomLeft.x;
    edgeBtm = bottomLeft.y;
    return true;
}

namespace {
// The renderer's current size, or nothing when there is no picture to stretch.
bool rendererSize(const engine::GameObject& object, float& w, float& h) {
    auto* sr = object.getComponent<engine::SpriteRenderer>();
    if (sr == nullptr) {
        return false;
    }
    const engine::Vec2 size = sr->bounds().size();
    if (size.x <= 0 || size.y <= 0) {
        return false;
    }
    w = size.x;
    h = size.y;
    return true;
}
}  // namespace

void ScreenFill::start() {
    if (rendererSize(gameObject(), _w, _h)) {
        // The picture's own size: what its scale and its parents' make of it comes off.
        const engine::Vec3 s = transform().lossyScale();
        if (s.x != 0 && s.y != 0) {
            _w /= std::fabs(s.x);
            _h /= std::fabs(s.y);
        }
    }
    fill();
}

void ScreenFill::onScreenResize() { fill(); }

void ScreenFill::fill() {
    measureScreenEdges(edgeRight, edgeLeft, edgeTop, edgeBtm);
    if (_w > 0 && _h > 0) {
        // Under a parent that is scaled (a panel fitted to a narrow screen) the stretch makes up for it.
        engine::Vec3 parent{1, 1, 1};
        if (const engine::Transform* p = transform().parent()) {
            parent = p->lossyScale();
        }
        const float px = parent.x != 0 ? std::fabs(parent.x) : 1.0f;
        const float py = parent.y != 0 ? std::fabs(parent.y) : 1.0f;
        transform().localScale = {(edgeRight - edgeLeft) / (_w * px), (edgeTop - edgeBtm) / (_h * py), 1};
    }
}

void ScreenFillScaleX::start() {
    rendererSize(gameObject(), _w, _h);
    fill();
}

void ScreenFillScaleX::onScreenResize() { fill(); }

void ScreenFillScaleX::fill() {
    measureScreenEdges(edgeRight, edgeLeft, edgeTop, edgeBtm);
    if (_w > 0 && _h > 0) {
        transform().localScale = {(edgeRight - edgeLeft) / _w, 1, 1};
    }
}
