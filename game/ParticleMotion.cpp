/*
 * Moves a flake by one frame and reports whether it has passed the right or bottom edge, leaving
 * its removal to the caller; vy is a reference so that the fall builds up from call to call.
 */
#include "game/ParticleMotion.h"

#include "engine/Time.h"
#include "game/GameController.h"

bool driftAndFall(engine::Transform& transform, const GameController& gc, float vx, float& vy, float gravity) {
    vy -= gravity;
    const float t = engine::Time::deltaTime();
    engine::Vec3 p = transform.position();
    p.x += (gc.speed + vx) * t;
    p.y += vy * t;
    transform.setPosition(p);
    return p.x > gc.edgeRight || p.y < gc.edgeBtm;
}
