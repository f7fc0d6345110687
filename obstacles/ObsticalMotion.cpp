#include "obstacles/ObsticalMotion.h"

#include "engine/PortableMath.h"
#include "game/Utils.h"

#include <cmath>
#include <cstdint>

namespace {
// A sliding obstacle loses this much of its extra speed per second.
constexpr float SLIDE_DECAY = 4;

bool sameBits(float a, float b) { return engine::portable::bitsOf(a) == engine::portable::bitsOf(b); }
bool sameBits(engine::Vec2 a, engine::Vec2 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y); }
}  // namespace

bool ObsticalMotion::Slope::operator==(const Slope& other) const {
    return sameBits(speed, other.speed) && sameBits(slopeRatio, other.slopeRatio) &&
           sameBits(spinRatio, other.spinRatio) && sameBits(ballCentre, other.ballCentre) && hasBall == other.hasBall;
}

bool ObsticalMotion::movesAs(const ObsticalMotion& other) const {
    return kind == other.kind && looping == other.looping && sameBits(ballX, other.ballX) &&
           sameBits(ballRadius, other.ballRadius) && sameBits(h, other.h) && sameBits(pos, other.pos) &&
           sameBits(angle, other.angle) && carried == other.carried && sliding == other.sliding &&
           sameBits(slideSpeed, other.slideSpeed) && numLoops == other.numLoops;
}

bool ObsticalMotion::slideUp(const Slope& slope, bool canPickUp, float dt) {
    const float speed = slope.speed;
    velocity = {speed, slope.slopeRatio * speed};
    if (sliding) {
        // Both parts shrink in the slope's own ratio, so the slide stays on the slope line. The
        // decay comes after, so the frame that ends the slide still moves at the old slide speed.
        velocity = {speed - slideSpeed, slope.slopeRatio * speed - slope.slopeRatio * slideSpeed};
        slideSpeed = slideSpeed - SLIDE_DECAY * dt;
        if (slideSpeed <= 0) {
            slideSpeed = 0;
            sliding = false;
        }
    }
    float x = pos.x + velocity.x * dt;
    const float y = pos.y + velocity.y * dt;
    bool picked = false;
    if (canPickUp && x > ballX) {
        carried = true;
        angle = -180;
        x = ballX;
        picked = true;
    }
    pos = {x, y};
    return picked;
}

void ObsticalMotion::carry(const Slope& slope, float dt) {
    angle = angle + slope.speed * slope.spinRatio * dt;
    const float radius = rideRadius();
    const float rad = (angle + 90) * Utils::DEG_TO_RAD;
    pos = {slope.ballCentre.x + radius * engine::portable::cos(rad), slope.ballCentre.y + radius * engine::portable::sin(rad)};
}

bool ObsticalMotion::nextTurn() {
    if (numLoops == 0) {
        return false;
    }
    numLoops = numLoops - 1;
    // Taking off a full turn, not resetting to -180, keeps the overshoot: 185 goes on from -175.
    angle = angle - 360;
    return true;
}

float ObsticalMotion::rideRadius() const {
    const float r = ballRadius;
    if (looping) {
        // The snowman sinks deeper into the ball with every turn.
        if (numLoops >= 2) {
            return r - 0.05f;
        }
        return numLoops == 1 ? r - 0.26f : r - 0.42f;
    }
    switch (kind) {
        case ObsticalKind::Tree:
            return r + h - 0.18f;
        case ObsticalKind::Moose:
            return r - 0.2f;
        case ObsticalKind::Penguin:
            return r + h - 0.3f;
        case ObsticalKind::Beaver:
            return r + 0.25f;
        case ObsticalKind::Rock:
        case ObsticalKind::Snowman:
        case ObsticalKind::Bird:
        case ObsticalKind::Coin:
        case ObsticalKind::Other:
            return r;
    }
    return r;
}

float ObsticalMotion::carriedRotation() const {
    if (!looping && (kind == ObsticalKind::Tree || kind == ObsticalKind::Penguin || kind == ObsticalKind::Beaver)) {
        return angle + 180;
    }
    return angle;
}

void ObsticalMotion::Ahead::next(const Slope& slope, bool canPickUp, float dt) {
    if (thrown) {
        return;
    }
    if (motion.carried && slope.hasBall) {
        motion.carry(slope, dt);
        rot = motion.carriedRotation();
        // Placed at the end of the turn, then on to the next one or thrown off.
        if (motion.turnOver() && !motion.nextTurn()) {
            thrown = true;
        }
    } else {
        // The picture keeps its rotation on the frame it is picked up.
        motion.slideUp(slope, canPickUp, dt);
    }
}

void ObsticalMotion::ahead(const Slope& slope, bool canPickUp, float rot, float dt, std::vector<Pose>& poses) const {
    Ahead a{*this, rot, false};
    for (std::size_t f = 0; f < poses.size(); ++f) {
        if (f > 0) {
            a.next(slope, canPickUp, dt);
        }
        poses[f] = a.pose();
    }
}
