#pragma once
// The engine's random sources. They are seeded once per launch (from --seed,
// or from the clock), so a seed and an input script replay a run exactly.
// Play draws from the main source; the weather, the spray, the snow that
// creatures kick up and the shimmer of the ball's surface, whose draws
// depend on how long the screen has been up, draw from a source of their own,
// so that a run's draws depend only on the run (a recorded run starts its main
// source afresh and plays back exactly).
//
// Integer ranges exclude their upper end; float ranges include both ends.

#include <cstdint>

namespace engine {

class Random final {
public:
    static void seed(std::uint64_t value);
    // An integer in [min, max); min when max <= min.
    static int range(int min, int max);
    // A float in [min, max], both ends included.
    static float range(float min, float max);
    // A float in [0, 1], both ends included.
    static float value();
    // The same, from the effects' source (snowflakes, spray, kicked-up snow, the ball's shimmer).
    static int effectsRange(int min, int max);
    static float effectsRange(float min, float max);

    // 64 bits from the source, to seed a new stream with (a run's own).
    static std::uint64_t drawSeed();

    // The main source alone, from a seed (a recorded run's start).
    static void seedPlay(std::uint64_t value);

private:
    static std::uint32_t next();
};

}  // namespace engine
