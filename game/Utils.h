#pragma once
// Utils: the game's small numeric helpers — rounding the obstacle gap and the
// ball radius, the varied pitch of the bear's and the creatures' sounds, the
// menu's easing, and the shaped random picks of the spawner and the sparkles.
//
// Everything is single precision. Random picks draw from engine::Random, whose
// integer ranges exclude their upper end and float ranges include both ends;
// the order of the draws inside each helper is fixed, so a seeded run replays.

#include "engine/Math.h"

class Utils final {
public:
    static constexpr float PI = 3.1415927f;
    static constexpr float TWO_PI = 6.2831855f;
    static constexpr float DEG_TO_RAD = 0.017453292f;

    Utils() = delete;

    // Rounding and easing.
    // `num` to `numDecimals` places; an exact half goes to the even neighbour (0.125 → 0.12).
    static float roundToDecimalPlace(float num, int numDecimals);
    // A pitch of 0.90 … 1.09 in steps of 0.01, so repeated sounds do not drone.
    static float varyPitch();
    // One step from `cur` towards `target`; lands on it once within 0.1.
    static float easeFloatTo(float cur, float target, float ease);
    // One step from `pos` towards `target`; lands on it once within ease * 0.1 on both axes.
    static engine::Vec2 easeTo(engine::Vec2 pos, engine::Vec2 target, float ease);

    // Limits.
    static float clamp(float value, float min, float max);
    // (dx, dy) shortened to length `max` when longer.
    static engine::Vec2 clampVector2(float dx, float dy, float max);
    // Where `value` lies between `min` and `max` (0 … 1); never exactly 0 at `min`.
    static float norm(float value, float min, float max);

    // Geometry and angles (radians unless named degrees).
    static float distance(engine::Vec2 va, engine::Vec2 vb);
    static bool circleIntersect(engine::Vec2 va, float ra, engine::Vec2 vb, float rb);
    // Direction from `va` to `vb`.
    static float rads(engine::Vec2 va, engine::Vec2 vb);
    static float degrees(engine::Vec2 va, engine::Vec2 vb);
    static float degreesToRads(float degrees);
    static float radsToDegrees(float radians);
    static float circumference(float radius);

    // Shaped random picks.
    // -1 or +1 with even odds.
    static int randomPosOrNeg();
    // The mean of `iterations` picks from min..max inclusive, truncated; more
    // iterations bunch it towards the middle. 0, with no draw, for iterations <= 0.
    static int randomDistribution(int min, int max, int iterations);
    // The same from the effects' source (spray and kicked-up snow).
    static int effectsDistribution(int min, int max, int iterations);
    static int distribution(int min, int max, int iterations, bool effects);
    static engine::Vec2 randomPointWithinDonut(engine::Vec2 center, float minRadius, float maxRadius);
    // A point in the cone of `angleRange` degrees centred on `startAngle` degrees.
    static engine::Vec2 randomPointWithinCone(engine::Vec2 center, float minRadius, float maxRadius,
                                              float startAngle, float angleRange);
    static engine::Vec2 randomPointWithinEllipse(engine::Vec2 center, float maxRadiusX,
                                                 float maxRadiusY);
};
