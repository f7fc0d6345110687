#include "ui/TitleSliderControl.h"

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <cmath>

namespace {
constexpr float START_VY = -0.05f;  // the first step dips the piece
constexpr float VY_STEP = 0.01f;    // added every frame
}  // namespace

void TitleSliderControl::slideOut() {
    _slideOut = true;
    vy = START_VY;
}

void TitleSliderControl::start() {
    // Gone once the whole picture has passed the top edge.
    float top = 1.0f;
    if (engine::Camera* camera = engine::Camera::main()) {
        top = camera->viewportToWorldPoint({1, 1, 0}).y;
    }
    float height = 0;
    if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>()) {
        height = sr->bounds().size().y;
    }
    _exit = top + height;
}

void TitleSliderControl::update() {
    if (!_slideOut) {
        return;
    }
    engine::Vec3 p = transform().position();
    const float y = p.y + vy;
    if (std::fabs(y - _exit) < vy) {
        scene().destroy(gameObject());
    } else {
        p.y = y;
        transform().setPosition(p);
    }
    vy += VY_STEP;
}
