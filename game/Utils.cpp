#include "game/Utils.h"

#include "engine/PortableMath.h"
#include "engine/Random.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Nearest integer with exact halves going to the even one (2.5 → 2, 3.5 → 4,
// -2.5 → -2), whatever the floating-point rounding mode happens to be. Stays a
// double so that huge or infinite values pass through without a cast.
double roundHalfToEven(double n) {
    // floor goes down for negatives as well, so diff is never below 0: -2.3 gives down -3 and diff
    // 0.7, which rounds to -2.
    const double down = std::floor(n);
    const double diff = n - down;
    if (diff < 0.5) {
        return down;
    }
    if (diff > 0.5) {
        return down + 1.0;
    }
    // Exact halves land here: -2.5 has down -3, which is odd, so it goes up to -2. So do
    // infinities, whose diff is NaN and fails both tests; adding 1 leaves them infinite.
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

}  // namespace

float Utils::roundToDecimalPlace(float num, int numDecimals) {
    const float f = engine::portable::pow10(numDecimals);
    const float n = num * f;
    return static_cast<float>(roundHalfToEven(static_cast<double>(n))) / f;
}

float Utils::varyPitch() {
    const int r = engine::Random::range(-10, 10);
    return 1.0f + static_cast<float>(r) * 0.01f;
}

float Utils::easeFloatTo(float cur, float target, float ease) {
    // Each step covers only a share of what is left (0 to 10 at ease 0.5 goes 5, 7.5, 8.75), so
    // without this landing the value would keep creeping.
    if (static_cast<double>(std::fabs(target - cur)) < 0.1) {
        return target;
    }
    return cur + (target - cur) * ease;
}

engine::Vec2 Utils::easeTo(engine::Vec2 pos, engine::Vec2 target, float ease) {
    // The landing zone shrinks with the ease: 0.05 for an ease of 0.5. Both axes must be inside
    // it, or one would jump while the other still glides.
    const float near = ease * 0.1f;
    if (std::fabs(target.x - pos.x) < near && std::fabs(target.y - pos.y) < near) {
        return target;
    }
    return {pos.x + (target.x - pos.x) * ease, pos.y + (target.y - pos.y) * ease};
}

float Utils::clamp(float value, float min, float max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

engine::Vec2 Utils::clampVector2(float dx, float dy, float max) {
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) {
        // Keeps 0 / 0 out of k when max is 0 too. The substitute length only ever scales zeros, so
        // a zero vector stays zero.
        len = max > 0.0f ? 1.0f : -1.0f;
    }
    // k is how many times too long the vector is: (3, 4) with max 2 has length 5 and k 2.5, giving
    // (1.2, 1.6).
    const float k = len / max;
    if (k > 1.0f) {
        return {dx / k, dy / k};
    }
    return {dx, dy};
}

float Utils::norm(float value, float min, float max) {
    if (value == min) {
        // Nudged one whole unit towards max, so norm(0, 0, 10) gives 0.1. Values outside the range
        // are not clamped, and min and max must differ.
        value = min < max ? min + 1.0f : min - 1.0f;
    }
    return (value - min) / (max - min);
}

float Utils::distance(engine::Vec2 va, engine::Vec2 vb) {
    const float dx = vb.x - va.x;
    const float dy = vb.y - va.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool Utils::circleIntersect(engine::Vec2 va, float ra, engine::Vec2 vb, float rb) {
    // Circles that just touch count as meeting.
    return distance(va, vb) <= ra + rb;
}

float Utils::rads(engine::Vec2 va, engine::Vec2 vb) {
    return engine::portable::atan2(vb.y - va.y, vb.x - va.x);
}

float Utils::degrees(engine::Vec2 va, engine::Vec2 vb) {
    return rads(va, vb) * 180.0f / PI;
}

float Utils::degreesToRads(float degrees) {
    return degrees / 180.0f * PI;
}

float Utils::radsToDegrees(float radians) {
    return radians * 180.0f / PI;
}

float Utils::circumference(float radius) {
    return (radius + radius) * PI;
}

int Utils::randomPosOrNeg() {
    const float a = engine::Random::range(0.0f, 10.0f) * 0.1f;
    // a lies between 0 and 1 and rounds to 0 or 1, which the next line turns into -1 or +1.
    const int rounded = static_cast<int>(roundToDecimalPlace(a, 0));
    return 2 * rounded - 1;
}

int Utils::randomDistribution(int min, int max, int iterations) { return distribution(min, max, iterations, false); }

int Utils::effectsDistribution(int min, int max, int iterations) { return distribution(min, max, iterations, true); }

int Utils::distribution(int min, int max, int iterations, bool effects) {
    if (iterations <= 0) {
        return 0;
    }
    // min..max inclusive; at the very top of the int range the top value cannot
    // be drawn, which beats overflowing the bound.
    const int upper = max < INT_MAX ? max + 1 : max;
    std::int64_t sum = 0;
    for (int i = 0; i < iterations; ++i) {
        sum += effects ? engine::Random::effectsRange(min, upper) : engine::Random::range(min, upper);
    }
    // The mean of ints always fits an int; integer division truncates toward zero.
    return static_cast<int>(sum / iterations);
}

engine::Vec2 Utils::randomPointWithinDonut(engine::Vec2 center, float minRadius, float maxRadius) {
    const float r = engine::Random::range(minRadius, maxRadius);
    const float theta = engine::Random::range(0.0f, TWO_PI);
    return {center.x + r * engine::portable::cos(theta), center.y + r * engine::portable::sin(theta)};
}

engine::Vec2 Utils::randomPointWithinCone(engine::Vec2 center, float minRadius, float maxRadius,
                                          float startAngle, float angleRange) {
    const float r = engine::Random::range(minRadius, maxRadius);
    const float t = engine::Random::range(0.0f, angleRange);
    const float theta = (t - angleRange / 2.0f + startAngle) * DEG_TO_RAD;
    return {center.x + r * engine::portable::cos(theta), center.y + r * engine::portable::sin(theta)};
}

engine::Vec2 Utils::randomPointWithinEllipse(engine::Vec2 center, float maxRadiusX,
                                             float maxRadiusY) {
    const float rx = engine::Random::range(0.0f, maxRadiusX);
    const float ry = engine::Random::range(0.0f, maxRadiusY);
    const float theta = engine::Random::range(0.0f, TWO_PI);
    return {center.x + rx * engine::portable::cos(theta), center.y + ry * engine::portable::sin(theta)};
}
