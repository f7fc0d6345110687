#pragma once
// BearMotion: the bear's jump, one fixed step at a time. The bear only moves
// up and down above the ball: a press on the ground gives it a push that is
// added once per step and decays; a press in the air gives the one double
// jump; gravity pulls it back only while it is off the ground, and it lands
// on the ground height it is given.
//
// PlayerControl moves the bear with it, and the built-in player looks ahead
// with the same steps, so the two can never drift apart when the jump is
// retuned.

struct BearMotion final {
    // The bear's own tuning, as PlayerControl sets it.
    struct Tuning {
        float spring = 1.3f;     // push per press
        float jumpDecay = 25;    // loss of the push per second
        float gravity = 9;       // downward pull per second, off the ground
    };
    // What one step did, for the sounds and the speed-up count.
    struct Step {
        bool jumped = false;        // a first jump started
        bool doubleJumped = false;  // the double jump started
        bool landed = false;        // came down onto the ground
    };

    float y = 0;
    float vy = 0;
    float forceUp = 0;
    bool onGround = true;
    bool jumped = false;
    bool doubleJumped = false;

    // One fixed step of length dt; `press` is an unused press seen on this step.
    Step step(bool press, float ground, float dt, const Tuning& tuning);
};

// Inline: the built-in player runs thousands of these steps a frame.
inline BearMotion::Step BearMotion::step(bool press, float ground, float dt, const Tuning& tuning) {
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
