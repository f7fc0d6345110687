#pragma once
// The sound generator's small synthesiser: a seeded noise source, oscillators,
// filters, envelopes, a reverb and a delay, and the buffer chores that turn
// raw signal into a finished clip (edge fades, DC removal, peak levelling,
// seamless loop joins).
//
// Everything is mono float at SAMPLE_RATE. Nothing here reads the clock or a
// global random source, so the same code always writes the same files.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

namespace sfxgen {

inline constexpr int SAMPLE_RATE = 44100;
inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

using Buffer = std::vector<float>;

std::size_t samplesFor(float seconds);
float secondsOf(const Buffer& buffer);
float midiToHz(float note);
float dbToGain(float db);
float clampf(float v, float lo, float hi);
float lerpf(float a, float b, float t);
// 0 at t <= 0 rising smoothly to 1 at t >= 1.
float smoothstep(float t);

// Deterministic noise and dice: every clip seeds its own from its name, so
// clips do not depend on the order (or the thread) they are made in.
class Rng final {
public:
    explicit Rng(std::uint64_t seed);
    std::uint64_t next();
    // [0, 1)
    float uniform();
    // [lo, hi)
    float range(float lo, float hi);
    // [-1, 1): white noise.
    float bipolar();
    // [lo, hi)
    int intRange(int lo, int hi);

private:
    std::uint64_t _state;
};

std::uint64_t seedFromName(std::string_view name);

// A phase accumulator that can be swept freely: each call advances by one
// sample at the frequency given.
class Osc final {
public:
    explicit Osc(float phase = 0.0f) : _phase(phase) {}
    float sine(float freq);
    // Band-limited (polyBLEP) saw and pulse keep high notes from fizzing.
    float saw(float freq);
    float square(float freq, float width = 0.5f);
    float triangle(float freq);
    float phase() const { return _phase; }

private:
    float _phase = 0.0f;
};

// Noise colours built on white noise.
class PinkNoise final {
public:
    float next(Rng& rng);

private:
    float _b0 = 0, _b1 = 0, _b2 = 0, _b3 = 0, _b4 = 0, _b5 = 0, _b6 = 0;
};

class BrownNoise final {
public:
    float next(Rng& rng);

private:
    float _last = 0.0f;
};

// Zero-delay state-variable filter: stays stable when its cutoff is swept
// every sample, which most of the effects do.
class Svf final {
public:
    struct Out {
        float low;
        float band;  // unity gain at the centre
        float high;
    };
    void set(float cutoff, float q);
    Out process(float x);
    float lowpass(float x) { return process(x).low; }
    float bandpass(float x) { return process(x).band; }
    float highpass(float x) { return process(x).high; }
    void reset();

private:
    float _g = 0.1f;
    float _k = 1.0f;
    float _a1 = 0, _a2 = 0, _a3 = 0;
    float _ic1 = 0.0f;
    float _ic2 = 0.0f;
};

class OnePole final {
public:
    void set(float cutoff);
    float lowpass(float x);
    float highpass(float x) { return x - lowpass(x); }

private:
    float _a = 0.5f;
    float _z = 0.0f;
};

// Envelopes, all in seconds.
float expDecay(float t, float tau);
// Linear rise over `attack`, then exponential decay with time constant tau.
float attackDecay(float t, float attack, float tau);
// Classic ADSR for a note held for `gate` seconds.
float adsr(float t, float attack, float decay, float sustain, float release, float gate);

// A breakpoint line: linear between points, held flat beyond the ends.
class Curve final {
public:
    Curve() = default;
    Curve(std::initializer_list<std::pair<float, float>> points);
    explicit Curve(std::vector<std::pair<float, float>> points);
    float at(float t) const;
    // Same shape, every time scaled by k and every value by v.
    Curve scaled(float k, float v) const;

private:
    std::vector<std::pair<float, float>> _points;
};

// Mono plate after the well-known eight-comb, four-allpass design.
class Reverb final {
public:
    Reverb(float roomSize, float damping);
    float process(float x);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t pos = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t pos = 0;
    };
    std::vector<Comb> _combs;
    std::vector<Allpass> _allpasses;
    float _feedback;
    float _damp;
};

// Feedback echo; process returns the echoes only (no dry signal).
class Delay final {
public:
    Delay(float seconds, float feedback, float toneCutoff = 5000.0f);
    float process(float x);

private:
    std::vector<float> _buf;
    std::size_t _pos = 0;
    float _feedback;
    OnePole _tone;
};

// Buffer chores.
Buffer makeBuffer(float seconds);
void mixInto(Buffer& dst, const Buffer& src, std::size_t offset, float gain = 1.0f);
float peakOf(const Buffer& buffer);
void scale(Buffer& buffer, float gain);
// Scales so the loudest sample sits at peakDb dBFS.
void normalise(Buffer& buffer, float peakDb);
void fadeEdges(Buffer& buffer, float inSeconds, float outSeconds);
// One-pole high-pass at a few hertz for one-shots.
void removeDc(Buffer& buffer);
// Subtracts the mean: keeps a loop exactly periodic.
void removeMean(Buffer& buffer);
// Cuts or pads to exactly `seconds`, easing the last fadeSeconds down to zero.
void fitTo(Buffer& buffer, float seconds, float fadeSeconds);
// Trims trailing near-silence (below -60 dB under the peak), keeping a short tail.
void trimTail(Buffer& buffer, float keepSeconds = 0.02f);
// Adds reverb to a one-shot, growing the buffer by tailSeconds for the ring.
void addReverb(Buffer& buffer, float wet, float roomSize, float damping, float tailSeconds);
// Turns src (longer than loopLength) into exactly loopLength samples whose end
// runs straight into its start: the overhang is faded into the head with an
// equal-power crossfade.
Buffer crossfadeLoop(const Buffer& src, std::size_t loopLength);
// Adds everything past loopLength back onto the start (rings of notes that
// cross the seam), then cuts to loopLength.
void foldTail(Buffer& buffer, std::size_t loopLength);
// Runs a stateful effect over a loop as if it had already been playing for
// one lap, so its echoes carry across the seam.
template <typename Fx>
Buffer processLooped(const Buffer& loop, Fx& fx) {
    Buffer out(loop.size(), 0.0f);
    for (int lap = 0; lap < 2; ++lap) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            float y = fx.process(loop[i]);
            if (lap == 1) {
                out[i] = y;
            }
        }
    }
    return out;
}

}  // namespace sfxgen
