#include "player/BearMotion.h"

BearMotion::Step BearMotion::step(bool press, float ground, float dt, const Tuning& tuning) {
    Step s;
    if (onGround) {
        if (press) {
            // A press the bear has already jumped on does nothing until it lands.
            if (!jumped) {
                jumped = true;
                forceUp = tuning.spring;
                s.jumped = true;
            }
        } else {
            vy = 0;
            forceUp = 0;
        }
    } else {
        if (press && !doubleJumped) {
            doubleJumped = true;
            forceUp = tuning.spring;
            vy = 0;
            s.doubleJumped = true;
        }
        vy = vy - tuning.gravity * dt;
    }

    // The push is added once per step and decays, so a press lifts over several steps.
    if (forceUp > 0) {
        vy = vy + forceUp;
        forceUp = forceUp - tuning.jumpDecay * dt;
    } else {
        forceUp = 0;
    }

    float next = y + vy * dt;
    if (next <= ground) {
        next = ground;
        if (!onGround) {
            jumped = false;
            doubleJumped = false;
            onGround = true;
            vy = 0;
            s.landed = true;
        }
    } else {
        onGround = false;
    }
    y = next;
    return s;
}
