/*
 * Renders raw sound material in two ways. Some functions return a fresh buffer by handing synth a
 * per-sample lambda, whose oscillators and filters live outside it so that their state carries
 * from one sample to the next. The others add into the caller's buffer and lengthen it when a
 * sound runs past the end. Bells, chimes, plucks and sparkles all come down to addDecayingSine,
 * while crunch is built from separate noise grains. Random draws come from the caller's generator,
 * so the order of calls shapes the result.
 */
#include "Kit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfxgen {

// Both curves are read at seconds from the clip's start, and pulseWidth matters only to the square
// wave.
Buffer tone(Wave wave, const Curve& pitch, const Curve& amp, float seconds, float pulseWidth) {
    Osc osc;
    return synth(seconds, [&](float t) {
        float f = pitch.at(t);
        float v = 0.0f;
        switch (wave) {
        case Wave::SINE: v = osc.sine(f); break;
        case Wave::TRIANGLE: v = osc.triangle(f); break;
        case Wave::SQUARE: v = osc.square(f, pulseWidth); break;
        case Wave::SAW: v = osc.saw(f); break;
        }
        return v * amp.at(t);
    });
}

Buffer thump(float seconds, float startHz, float endHz, float sweepTau, float decayTau) {
    Osc osc;
    return synth(seconds, [&](float t) {
        float f = endHz + (startHz - endHz) * expDecay(t, sweepTau);
        return osc.sine(f) * attackDecay(t, 0.002f, decayTau);
    });
}

Buffer whoosh(Rng& rng, float seconds, const Curve& cutoff, const Curve& amp, float q) {
    Svf bp;
    PinkNoise pink;
    std::size_t i = 0;
    return synth(seconds, [&](float t) {
        // The filter is retuned every eighth sample to save work. The post-increment makes sample
        // 0 a retuning one, so the filter is set before its first use.
        if (i++ % 8 == 0) {
            bp.set(cutoff.at(t), q);
        }
        float n = 0.6f * pink.next(rng) + 0.4f * rng.bipolar();
        return bp.bandpass(n) * amp.at(t);
    });
}

void addCrunch(Buffer& out, Rng& rng, const CrunchSpec& spec) {
    std::size_t begin = samplesFor(spec.start);
    std::size_t end = begin + samplesFor(spec.length);
    // Leaves room for the longest grain to start on the very last sample of the span.
    if (out.size() < end + samplesFor(spec.grainMax) + 1) {
        out.resize(end + samplesFor(spec.grainMax) + 1, 0.0f);
    }
    // Poisson-ish: at every sample a grain starts with the chance the shape allows.
    float perSample = spec.density / SAMPLE_RATE;
    for (std::size_t s = begin; s < end; ++s) {
        float u = static_cast<float>(s - begin) / static_cast<float>(std::max<std::size_t>(1, end - begin));
        float level = spec.shape.at(u);
        // One draw per sample: a density of 2500 over 0.1 s at full shape gives about 250 grains.
        if (rng.uniform() >= perSample * level) {
            continue;
        }
        float len = rng.range(spec.grainMin, spec.grainMax);
        std::size_t n = samplesFor(len);
        // Spreads grains evenly by pitch ratio: with 1500 to 6000 Hz, a draw of 0.5 gives 3000.
        // Both limits must be above zero.
        float fc = spec.lowHz * std::pow(spec.highHz / spec.lowHz, rng.uniform());
        Svf bp;
        bp.set(fc, rng.range(1.5f, 4.0f));
        // The shape counts twice: at level 0.5 grains are half as frequent and also half as loud.
        float g = spec.gain * level * rng.range(0.3f, 1.0f);
        for (std::size_t k = 0; k < n && s + k < out.size(); ++k) {
            float x = static_cast<float>(k) / static_cast<float>(n);
            // A sharp crack that dies off: snow breaking under weight.
            float env = (1.0f - x) * (1.0f - x) * std::min(1.0f, x * 12.0f);
            out[s + k] += bp.bandpass(rng.bipolar()) * env * g;
        }
    }
}

void addDecayingSine(Buffer& out, float start, float freq, float gain, float tau, float attack) {
    // Partials too close to half the sample rate would alias, so they are dropped here, before the
    // buffer grows. Callers can therefore pass high ratios unchecked.
    if (freq <= 0.0f || freq >= 0.45f * SAMPLE_RATE || tau <= 0.0f) {
        return;
    }
    std::size_t begin = samplesFor(start);
    // Long enough to fall 60 dB.
    std::size_t n = samplesFor(tau * 6.9f);
    if (out.size() < begin + n) {
        out.resize(begin + n, 0.0f);
    }
    // A rotating phasor with an exponential decay: no sine call per sample.
    double w = 2.0 * std::numbers::pi * freq / SAMPLE_RATE;
    double cw = std::cos(w);
    double sw = std::sin(w);
    double fall = std::exp(-1.0 / (static_cast<double>(tau) * SAMPLE_RATE));
    // The phasor starts at angle zero and im is the output, so the sine begins at zero without a
    // click.
    double re = 1.0;
    double im = 0.0;
    double level = gain;
    std::size_t rise = std::max<std::size_t>(1, samplesFor(attack));
    for (std::size_t k = 0; k < n; ++k) {
        double ramp = k < rise ? static_cast<double>(k) / static_cast<double>(rise) : 1.0;
        out[begin + k] += static_cast<float>(im * level * ramp);
        // The new real part waits in nre because the next line still needs the old re.
        double nre = re * cw - im * sw;
        im = re * sw + im * cw;
        re = nre;
        level *= fall;
    }
}

namespace {

void addPartials(Buffer& out, float start, float freq, float gain, float decay, const float* ratios, const float* amps,
                 const float* decays, int count) {
    for (int p = 0; p < count; ++p) {
        addDecayingSine(out, start, freq * ratios[p], amps[p] * gain, decay * decays[p], 0.001f);
    }
}

}  // namespace

// With freq 1000 and decay 0.5, the second partial sounds at 2756 Hz with 0.45 of the gain and a
// time constant of 0.25 s.
void addBell(Buffer& out, float start, float freq, float gain, float decay) {
    static constexpr float RATIOS[] = {1.0f, 2.756f, 5.404f, 8.933f};
    static constexpr float AMPS[] = {1.0f, 0.45f, 0.22f, 0.1f};
    static constexpr float DECAYS[] = {1.0f, 0.5f, 0.28f, 0.15f};
    addPartials(out, start, freq, gain, decay, RATIOS, AMPS, DECAYS, 4);
}

void addChime(Buffer& out, float start, float freq, float gain, float decay) {
    static constexpr float RATIOS[] = {1.0f, 2.0f, 3.0f, 4.16f};
    static constexpr float AMPS[] = {1.0f, 0.35f, 0.15f, 0.08f};
    static constexpr float DECAYS[] = {1.0f, 0.6f, 0.35f, 0.2f};
    addPartials(out, start, freq, gain, decay, RATIOS, AMPS, DECAYS, 4);
}

void addSparkle(Buffer& out, Rng& rng, float start, float length, int count, float lowHz, float highHz, float gain) {
    for (int i = 0; i < count; ++i) {
        // Only the starting times fall within length; the last pings ring on past it.
        float t = start + length * rng.uniform();
        float f = lowHz * std::pow(highHz / lowHz, rng.uniform());
        addChime(out, t, f, gain * rng.range(0.4f, 1.0f), rng.range(0.05f, 0.15f));
    }
}

void addPluck(Buffer& out, float start, float freq, float gain, float decay, float brightness) {
    for (int k = 1; k <= 10; ++k) {
        float kf = static_cast<float>(k);
        // Higher harmonics start weaker and die sooner, as on a plucked string.
        float amp = std::pow(brightness, kf - 1.0f) / kf;
        // At brightness 0.6 the third harmonic gets 0.36 / 3 = 0.12 of the gain. The small stretch
        // grows with kf, putting the tenth at 10.4 times freq.
        addDecayingSine(out, start, freq * kf * (1.0f + 0.0004f * kf * kf), amp * gain, decay / std::pow(kf, 0.8f),
                        0.002f);
    }
}

}  // namespace sfxgen
