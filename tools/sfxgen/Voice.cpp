/*
 * Synthesises a voice sample by sample: a sawtooth source plus filtered noise feeds three parallel
 * band-pass filters, whose outputs are summed with the current vowel's weights. The vowel track
 * steers the filters while the pitch, voicing and breath curves steer the source. The finished
 * clip is then normalised, saturated and only at the end shaped by the amplitude curve.
 */
#include "Voice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sfxgen {

Formants vowel(char v) {
    switch (v) {
    case 'a': return {730, 1090, 2440, 1.0f, 0.50f, 0.25f};
    case 'e': return {530, 1840, 2480, 1.0f, 0.40f, 0.30f};
    case 'i': return {280, 2250, 3000, 1.0f, 0.30f, 0.22f};
    case 'o': return {570, 840, 2410, 1.0f, 0.60f, 0.10f};
    case 'u': return {310, 870, 2240, 1.0f, 0.30f, 0.06f};
    case 'U': return {640, 1190, 2390, 1.0f, 0.50f, 0.15f};
    case 'E': return {660, 1720, 2410, 1.0f, 0.50f, 0.25f};
    case 'w': return {290, 620, 2150, 1.0f, 0.20f, 0.03f};
    case 'm': return {250, 1100, 2500, 1.0f, 0.05f, 0.02f};
    default: return {600, 1200, 2500, 1.0f, 0.40f, 0.15f};
    }
}

namespace {

Formants blend(const Formants& a, const Formants& b, float t) {
    return {lerpf(a.f1, b.f1, t), lerpf(a.f2, b.f2, t), lerpf(a.f3, b.f3, t),
            lerpf(a.a1, b.a1, t), lerpf(a.a2, b.a2, t), lerpf(a.a3, b.a3, t)};
}

// Keys must be in ascending time, since the first key at or after t ends the glide. The outer keys
// hold beyond their times. With keys at 0.1 and 0.3 s, t = 0.15 gives x = 0.25 before easing.
Formants formantsAt(const std::vector<VowelKey>& keys, float t) {
    if (keys.empty()) {
        return vowel('U');
    }
    if (t <= keys.front().t) {
        return vowel(keys.front().v);
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            float span = keys[i].t - keys[i - 1].t;
            float x = span > 0.0f ? (t - keys[i - 1].t) / span : 1.0f;
            // Vowels move quickly in the middle of a glide, as mouths do.
            return blend(vowel(keys[i - 1].v), vowel(keys[i].v), smoothstep(x));
        }
    }
    return vowel(keys.back().v);
}

}  // namespace

Buffer renderVoice(const VoiceSpec& spec, Rng& rng) {
    Buffer raw = makeBuffer(spec.duration);
    Osc glottis;
    Osc sub(0.25f);
    OnePole tilt;
    tilt.set(2200.0f * spec.brightness);
    OnePole wander;
    wander.set(6.0f);
    OnePole flutterNoise;
    flutterNoise.set(60.0f);
    OnePole breathHp;
    breathHp.set(400.0f);
    std::array<Svf, 3> res;
    constexpr std::array<float, 3> BANDWIDTH = {90.0f, 120.0f, 180.0f};
    Formants f = formantsAt(spec.vowels, 0.0f);
    Osc vibrato;
    Osc growlOsc;

    for (std::size_t i = 0; i < raw.size(); ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        // Sample 0 passes this test, so the filters are tuned before their first use.
        if (i % 16 == 0) {
            f = formantsAt(spec.vowels, t);
            const std::array<float, 3> freqs = {f.f1, f.f2, f.f3};
            for (std::size_t k = 0; k < 3; ++k) {
                float fc = freqs[k] * spec.formantScale;
                // Bandwidth shrinks with the formants, keeping fc / bw constant, but only down to
                // a scale of 0.6. For 730 Hz and 90 Hz that ratio is 8.1; at scale 0.5 it is 365 /
                // 54, about 6.8.
                float bw = BANDWIDTH[k] * spec.bandwidth * std::max(spec.formantScale, 0.6f);
                res[k].set(fc, fc / bw);
            }
        }
        // The noise is drawn even when jitter, growl or breath is zero, so changing those amounts
        // does not shift the random sequence.
        float drift = wander.lowpass(rng.bipolar()) * 12.0f;
        float f0 = spec.pitch.at(t) * (1.0f + spec.vibratoDepth * vibrato.sine(spec.vibratoRate)) *
                   (1.0f + spec.jitter * drift);
        float flutter = flutterNoise.lowpass(rng.bipolar()) * 4.0f;
        float g = spec.growl;
        // At full growl this swings between 0.45 and 1; at zero growl it stays at 1.
        float growlAm = 1.0f - g * 0.55f * (0.5f + 0.5f * growlOsc.sine(spec.growlRate * (1.0f + 0.3f * flutter)));
        float source = glottis.saw(f0 * (1.0f + g * 0.03f * flutter));
        source += g * 0.45f * sub.square(0.5f * f0);
        source = tilt.lowpass(source) * 3.0f * growlAm * spec.voicing.at(t);
        float breath = breathHp.highpass(rng.bipolar()) * spec.breath.at(t) * (1.0f + g);
        float x = source + breath;
        float y = f.a1 * res[0].bandpass(x) + f.a2 * res[1].bandpass(x) + f.a3 * res[2].bandpass(x);
        raw[i] = y;
    }
    // Levelling first makes the drive act alike on loud and quiet voices. Dividing by tanh(k)
    // keeps a peak of 1 at 1.
    normalise(raw, 0.0f);
    float k = 1.0f + spec.drive * 6.0f;
    float norm = std::tanh(k);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        float v = spec.drive > 0.0f ? std::tanh(k * raw[i]) / norm : raw[i];
        raw[i] = v * spec.amp.at(t);
    }
    return raw;
}

}  // namespace sfxgen
