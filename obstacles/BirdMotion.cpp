#include "obstacles/BirdMotion.h"

namespace {

constexpr float MIN_SPEED = 1.6f;        // a normal bird is never slower than this
constexpr float SPEED_LEAD = 0.1f;       // a normal bird flies a little faster than the slope
constexpr float FLY_AWAY_LAG = 0.2f;     // a fly-away bird comes in a little slower
constexpr float STARTLE_X = -1.0f;       // where a fly-away bird takes fright
constexpr float STARTLE_BRAKE = 0.4f;    // share of the game speed lost at the fright
constexpr float MAX_RETREAT_SPEED = -1;  // a startled bird flies back left no faster than this

}  // namespace

bool BirdMotion::step(float speed, float dt) {
    bool fright = false;
    if (!flyAwayBird) {
        localSpeed = speed + SPEED_LEAD;
        if (localSpeed < MIN_SPEED) {
            localSpeed = MIN_SPEED;
        }
    } else if (!startled) {
        // The frame it takes fright it still flies at its approach speed.
        localSpeed = speed - FLY_AWAY_LAG;
        if (x > STARTLE_X) {
            startled = true;
            flySpeed = (speed - FLY_AWAY_LAG) - STARTLE_BRAKE * speed;
            fright = true;
        }
    } else {
        flySpeed = flySpeed - speed * dt;
        if (flySpeed < MAX_RETREAT_SPEED) {
            flySpeed = MAX_RETREAT_SPEED;
        }
        localSpeed = flySpeed;
    }
    x = x + localSpeed * dt;
    return fright;
}

void BirdMotion::ahead(float speed, float dt, std::vector<float>& xs) const {
    BirdMotion m = *this;
    for (std::size_t f = 0; f < xs.size(); ++f) {
        if (f > 0) {
            m.step(speed, dt);
        }
        xs[f] = m.x;
    }
}
