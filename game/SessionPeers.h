#pragma once
// The pieces of a run that live on the floors above the session: the bear, the
// score display, the game-over menu, and what the spawner places on the slope.
// The session reaches each through the small face declared here and the piece
// implements it, so the session needs none of their headers. Each is found on
// its object like any component (getComponent<SessionBear>()).

#include "engine/Math.h"

// The bear, as the session starts it and watches it.
class SessionBear {
public:
    // Back to the start of a run, on the rolling-in ball.
    virtual void init() = 0;
    // The ball has rolled in: play starts from `startPos`.
    virtual void gameStarted(engine::Vec3 startPos) = 0;
    // Knocked off the ball in this run.
    virtual bool isKnockedOff() const = 0;

protected:
    ~SessionBear() = default;
};

// The score display of the game scene.
class SessionScoreDisplay {
public:
    virtual void resetDisplay() = 0;
    virtual void fadeIn() = 0;
    virtual void displayInt(int value) = 0;
    virtual void fadeOut() = 0;
    virtual void hideScore() = 0;

protected:
    ~SessionScoreDisplay() = default;
};

// The game-over menu, told as it is made whether it slides in or stands at once.
class SessionMenu {
public:
    virtual void setSlideIn(bool slideIn) = 0;

protected:
    ~SessionMenu() = default;
};

// An obstacle the spawner has just placed: it may be sent round the ball more
// than once, or slide in faster than the slope.
class SpawnedObstical {
public:
    virtual void setLoops(int num) = 0;
    virtual void setSlideSpeed(float speed) = 0;

protected:
    ~SpawnedObstical() = default;
};

// A bird the spawner has just placed: it may turn and fly away before it arrives.
class SpawnedBird {
public:
    virtual void flyAway() = 0;

protected:
    ~SpawnedBird() = default;
};
