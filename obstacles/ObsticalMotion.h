#pragma once
// ObsticalMotion: how a ground obstacle moves, frame by frame. It rides up
// the slope with the scenery (a sliding one faster at first, slowing to the
// slope's speed), is picked up when it crosses the ball's x, and is carried
// round the ball turn after turn: a looping one (the snowman) sinks deeper
// with each turn, the others ride at their own height for their kind and are
// thrown off after one.
//
// ObsticalBasic moves with these steps, and the built-in player steps the
// same motion ahead to see where an obstacle will be, so a retuned radius or
// slide is seen by both. Angles are degrees round the ball, 0 at its top,
// growing counter-clockwise.

#include "engine/Math.h"
#include "game/ObsticalKind.h"

#include <vector>

struct ObsticalMotion final {
    // The scenery this frame.
    struct Slope {
        float speed = 0;
        float slopeRatio = 0;
        float spinRatio = 0;
        engine::Vec2 ballCentre;
        bool hasBall = true;  // without the ball a carried obstacle drops back onto the slope

        bool operator==(const Slope& other) const;  // bit for bit
    };
    // Where the obstacle is on one coming frame.
    struct Pose {
        engine::Vec2 pos;
        float rot = 0;
        bool live = false;  // false once it has been thrown off
    };

    // What the obstacle is, for its ride round the ball.
    ObsticalKind kind = ObsticalKind::Other;
    bool looping = false;  // rides extra turns, sinking deeper (the snowman)
    float ballX = 0;       // the pick-up line
    float ballRadius = 0;  // base carrying radius
    float h = 0;           // rendered height at creation

    engine::Vec2 pos;
    float angle = 0;
    bool carried = false;
    bool sliding = false;
    float slideSpeed = 0;
    int numLoops = 0;
    engine::Vec2 velocity;  // on the slope

    // True when the two go on exactly alike: every field the steps below
    // read, bit for bit (the velocity is only ever written before it is read).
    bool movesAs(const ObsticalMotion& other) const;

    // Up the slope by one frame. `canPickUp`: the ball takes what crosses its x
    // (only during play). True when the ball picked it up on this frame: then
    // it stands at the pick-up line at the bottom of the ball (angle -180).
    bool slideUp(const Slope& slope, bool canPickUp, float dt);
    // Round the ball by one frame.
    void carry(const Slope& slope, float dt);
    // Past the bottom again: the turn is over.
    bool turnOver() const { return angle > 180; }
    // Starts the next turn, if it has one left; false when it is thrown off.
    bool nextTurn();

    // The radius it rides at now (by kind and turns left).
    float rideRadius() const;
    // Its picture's rotation while carried: trees, penguins and beavers are
    // drawn upside down, so they are turned half round to stand out of the ball.
    float carriedRotation() const;

    // Where it will be on each of the next frames: poses[0] is now (at `rot`),
    // poses[f] after f more frames at this slope. Stops being live when it
    // would be thrown off behind the ball.
    void ahead(const Slope& slope, bool canPickUp, float rot, float dt, std::vector<Pose>& poses) const;

    // The same look ahead one frame at a time, so that it can be carried on
    // from where it was left: ahead() is a row of these.
    struct Ahead;
};

struct ObsticalMotion::Ahead {
    ObsticalMotion motion;
    float rot = 0;
    bool thrown = false;

    void next(const Slope& slope, bool canPickUp, float dt);
    Pose pose() const { return {motion.pos, rot, !thrown}; }
};
