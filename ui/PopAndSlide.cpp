/*
 * Moves the object every frame, counts lifeTime down first and fadeTime after it, then destroys
 * the object.
 */
#include "ui/PopAndSlide.h"

#include "engine/Scene.h"
#include "engine/Time.h"

void PopAndSlide::start() {
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
}

void PopAndSlide::update() {
    const float dt = engine::Time::deltaTime();
    engine::Vec3 p = transform().position();
    p.y += _slideSpeed * dt;
    transform().setPosition(p);
    if (lifeTime > 0) {
        lifeTime -= dt;
    } else if (fadeTime <= 0) {
        scene().destroy(gameObject());
    } else {
        if (engine::SpriteRenderer* sr = _sr.get()) {
            // The seconds left double as opacity, so a fadeTime of 0.5 starts the fade at half
            // opacity.
            sr->color = {1, 1, 1, fadeTime};
        }
        fadeTime -= dt;
    }
}
