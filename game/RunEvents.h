#pragma once
// What the pieces of a run tell the session as it happens: an obstacle or a
// bird passed the bear, the bear took a coin, landed, died, wants a hint, threw
// up snow. The bear, its snowball, the obstacles and the creatures live on the
// floors above the session and tell it through this face alone; the session
// (GameController) implements it, and answers each the way its own operation
// of the same name does.

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {
class Scene;
}

class RunEvents {
public:
    // Points and coins: an obstacle carried over the top or a bird gone by
    // (one point each); a coin touched by the bear at `pos`.
    virtual void addToScore(int val) = 0;
    virtual void coinCollected(engine::Vec3 pos) = 0;

    // The pace of the run: the ball has rolled in and play begins; the bear
    // landed (a step towards the next speed-up); the rolling snowball has taken
    // the ball's place (the speed-up itself).
    virtual void startGameplay() = 0;
    virtual void speedUp() = 0;
    virtual void applyAccel() = 0;

    // The fallen bear is gone: the run is over.
    virtual void gameOver() = 0;

    // The jump hint: an obstacle asks for it, the hint goes once it has been seen.
    virtual void addHelp() = 0;
    virtual void removeHelp() = 0;

    // What is left on the slope and thrown into the air: the rock a snowman
    // leaves after a turn, spray from the ball, a puff of fine snow at `pos`.
    virtual void createRock() = 0;
    virtual void addSnowParticles() = 0;
    virtual void createTinySnowParticle(engine::Vec3 pos, engine::Vec2 vels) = 0;

    // The bear's voice, in the bear in use, and the jolt of a hit.
    virtual void playRoarSFX() = 0;
    virtual void playBearDieSFX() = 0;
    virtual void playBearFlySFX() = 0;
    virtual void playBearFlyBackSFX() = 0;
    virtual void shakeScreen() = 0;

    // The session of `scene` as its pieces tell it; null when the scene has none.
    static engine::FaceRef<RunEvents> find(const engine::Scene& scene);

protected:
    ~RunEvents() = default;
};
