/*
 * Hands each unpaused frame to driftAndFall() and destroys the object as soon as that reports it
 * off screen; unlike the ball's spray, nothing is pooled.
 */
#include "game/SnowBallParticle.h"

#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/ParticleMotion.h"

void SnowBallParticle::awake() {
    _gc = GameController::find(scene());
}

void SnowBallParticle::update() {
    GameController* gc = _gc.get();
    if (gc == nullptr || gc->isPaused) {
        return;
    }
    if (driftAndFall(transform(), *gc, vx, vy, _gravity)) {
        scene().destroy(gameObject());
    }
}
