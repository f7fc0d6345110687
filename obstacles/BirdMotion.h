#pragma once
// BirdMotion: how a bird flies, frame by frame, at its own height. A normal
// bird keeps a little ahead of the slope's speed, never slower than a floor;
// a fly-away bird comes in a little slower, takes fright once it is well into
// the screen, brakes, turns and flies back out to the left, never faster than
// a ceiling.
//
// BirdControl flies with these steps, and the built-in player steps the same
// flight ahead to see where a bird will be.

#include <vector>

struct BirdMotion final {
    float x = 0;
    float localSpeed = 1.5f;  // this frame's speed along x
    float flySpeed = 0;       // the startled bird's speed
    bool flyAwayBird = false; // comes in mirrored, to be startled
    bool startled = false;

    // One frame at game speed `speed`; true on the frame the bird takes fright.
    bool step(float speed, float dt);

    // x on each of the next frames: xs[0] is now, xs[f] after f more frames.
    void ahead(float speed, float dt, std::vector<float>& xs) const;
};
