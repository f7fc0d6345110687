#pragma once
// Building blocks shared by the effects and the music: tones with pitch and
// level lines, thumps, whooshes, snow crunch, bells and sparkles. Each adds
// into (or returns) a buffer at SAMPLE_RATE.

#include "Dsp.h"

namespace sfxgen {

// Calls f(t) for every sample of a clip `seconds` long.
template <typename F>
Buffer synth(float seconds, F&& f) {
    Buffer b = makeBuffer(seconds);
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = f(static_cast<float>(i) / SAMPLE_RATE);
    }
    return b;
}

enum class Wave { SINE, TRIANGLE, SQUARE, SAW };

// A plain oscillator following a pitch line (Hz) and a level line.
Buffer tone(Wave wave, const Curve& pitch, const Curve& amp, float seconds, float pulseWidth = 0.5f);

// A body blow: a sine whose pitch falls from startHz to endHz.
Buffer thump(float seconds, float startHz, float endHz, float sweepTau, float decayTau);

// Air rushing past: noise through a band-pass that follows `cutoff`.
Buffer whoosh(Rng& rng, float seconds, const Curve& cutoff, const Curve& amp, float q);

// Snow crunch: many tiny grains of band-passed noise, denser and louder where
// `shape` (over 0..1 of the length) is high.
struct CrunchSpec {
    float start = 0.0f;
    float length = 0.1f;
    float density = 600.0f;  // grains per second at full shape
    float lowHz = 1500.0f;
    float highHz = 6000.0f;
    float gain = 1.0f;
    float grainMin = 0.002f;
    float grainMax = 0.009f;
    Curve shape{{0.0f, 1.0f}, {1.0f, 0.0f}};
};
void addCrunch(Buffer& out, Rng& rng, const CrunchSpec& spec);

// One sine that starts at `gain` and dies with time constant tau.
void addDecayingSine(Buffer& out, float start, float freq, float gain, float tau, float attack = 0.001f);
// A plucked string; brightness 0..1 sets how much of the upper harmonics ring.
void addPluck(Buffer& out, float start, float freq, float gain, float decay, float brightness = 0.6f);
// A struck metal bar: inharmonic partials that die away, the high ones first.
void addBell(Buffer& out, float start, float freq, float gain, float decay);
// A rounder, sweeter chime (octave and twelfth above the note).
void addChime(Buffer& out, float start, float freq, float gain, float decay);
// A shower of tiny high pings.
void addSparkle(Buffer& out, Rng& rng, float start, float length, int count, float lowHz, float highHz, float gain);

}  // namespace sfxgen
