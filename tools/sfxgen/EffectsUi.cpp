// Menu and reward sounds: button blips, the coin chime that climbs over four
// coins in a row, the new-best fanfare, the warning beeps, the attention
// whistle, the shop's cash-register ring and the maker's jingle.

#include "Effects.h"
#include "Kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sfxgen {

namespace {

// A brassy note: two detuned saws behind a filter that opens on the attack.
void addBrass(Buffer& out, float start, float midi, float dur, float gain) {
    float f = midiToHz(midi);
    // Short notes stop short, so a "ta-ta-ta" stays three notes.
    float release = std::min(0.2f, dur * 0.5f);
    float len = dur + release + 0.02f;
    Osc a;
    Osc b(0.3f);
    Osc vib;
    Svf lp;
    std::size_t begin = samplesFor(start);
    std::size_t n = samplesFor(len);
    if (out.size() < begin + n) {
        out.resize(begin + n, 0.0f);
    }
    for (std::size_t k = 0; k < n; ++k) {
        float t = static_cast<float>(k) / SAMPLE_RATE;
        float v = 1.0f + 0.006f * smoothstep((t - 0.15f) * 4.0f) * vib.sine(5.5f);
        float env = adsr(t, 0.012f, 0.12f, 0.75f, release, dur);
        if (k % 16 == 0) {
            lp.set(f * (1.5f + 5.0f * env), 0.8f);
        }
        float x = a.saw(f * v * 1.003f) + b.saw(f * v * 0.997f);
        out[begin + k] += lp.lowpass(x) * env * gain;
    }
}

// A mallet on a wooden bar, for the jingle's quick notes.
void addMallet(Buffer& out, float start, float midi, float gain) {
    float f = midiToHz(midi);
    Osc a;
    Osc b;
    std::size_t begin = samplesFor(start);
    std::size_t n = samplesFor(1.2f);
    if (out.size() < begin + n) {
        out.resize(begin + n, 0.0f);
    }
    for (std::size_t k = 0; k < n; ++k) {
        float t = static_cast<float>(k) / SAMPLE_RATE;
        float v = a.sine(f) * attackDecay(t, 0.002f, 0.35f) + 0.35f * b.sine(f * 4.0f) * attackDecay(t, 0.001f, 0.05f);
        out[begin + k] += v * gain;
    }
}

Buffer click() {
    Rng rng(7);
    OnePole hp;
    hp.set(3000.0f);
    Osc body;
    Osc tick;
    return synth(0.07f, [&](float t) {
        float noise = hp.highpass(rng.bipolar()) * expDecay(t, 0.002f);
        float f = 2400.0f - 900.0f * std::min(t / 0.02f, 1.0f);
        return 0.5f * noise + 0.6f * tick.sine(f) * attackDecay(t, 0.0005f, 0.01f) +
               0.5f * body.triangle(620.0f) * attackDecay(t, 0.001f, 0.018f);
    });
}

// A short sliding blip from one pitch towards another.
Buffer blip(float fromHz, float toHz, float seconds) {
    Osc a;
    Osc b;
    return synth(seconds, [&](float t) {
        float x = std::min(t / (seconds * 0.7f), 1.0f);
        float f = fromHz * std::pow(toHz / fromHz, x);
        float env = attackDecay(t, 0.003f, seconds * 0.3f);
        return (0.8f * a.sine(f) + 0.2f * b.triangle(f * 2.0f)) * env;
    });
}

Buffer btnBack() {
    Buffer out;
    mixInto(out, blip(830.0f, 760.0f, 0.08f), 0, 1.0f);
    mixInto(out, blip(560.0f, 500.0f, 0.14f), samplesFor(0.075f), 1.0f);
    return out;
}

Buffer coin(int index) {
    // do, re, mi, so: each coin of a run rings a step higher than the last.
    constexpr std::array<float, 4> STEPS = {0.0f, 2.0f, 4.0f, 7.0f};
    float base = 83.0f + STEPS[static_cast<std::size_t>(index - 1)];  // B5 upwards
    Buffer out = makeBuffer(0.7f);
    addChime(out, 0.0f, midiToHz(base), 0.6f, 0.12f);
    addChime(out, 0.065f, midiToHz(base + 5.0f), 0.8f, 0.28f);
    // A soft square edge makes it read as a coin rather than a bell.
    Osc sq;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        float f = t < 0.065f ? midiToHz(base) : midiToHz(base + 5.0f);
        // The first edge eases out just before the second note comes in.
        float env = t < 0.065f ? clampf((0.065f - t) / 0.005f, 0.0f, 1.0f) : attackDecay(t - 0.065f, 0.002f, 0.12f);
        out[i] += 0.12f * sq.square(f) * env;
    }
    fitTo(out, 0.7f, 0.3f);
    return out;
}

Buffer highscore(Rng& rng) {
    Buffer out = makeBuffer(2.0f);
    // Ta-ta-ta-taaa on G and C, the chord filling in under the last note.
    addBrass(out, 0.00f, 67.0f, 0.09f, 0.5f);
    addBrass(out, 0.13f, 67.0f, 0.09f, 0.5f);
    addBrass(out, 0.26f, 67.0f, 0.09f, 0.5f);
    addBrass(out, 0.40f, 72.0f, 0.95f, 0.6f);
    addBrass(out, 0.40f, 64.0f, 0.95f, 0.35f);
    addBrass(out, 0.40f, 60.0f, 0.95f, 0.35f);
    addBrass(out, 0.40f, 48.0f, 0.95f, 0.3f);
    addBell(out, 0.40f, midiToHz(84.0f), 0.25f, 0.5f);
    addBell(out, 0.55f, midiToHz(88.0f), 0.2f, 0.5f);
    addBell(out, 0.70f, midiToHz(91.0f), 0.2f, 0.6f);
    addSparkle(out, rng, 0.45f, 0.9f, 18, 2500.0f, 6000.0f, 0.06f);
    addReverb(out, 0.25f, 0.6f, 0.4f, 0.2f);
    fitTo(out, 2.2f, 0.6f);
    return out;
}

Buffer warning() {
    Osc sq;
    Svf lp;
    lp.set(3500.0f, 0.7f);
    // beep-beep ... beep-beep
    constexpr std::array<float, 4> STARTS = {0.0f, 0.17f, 0.45f, 0.62f};
    constexpr float LEN = 0.11f;
    return synth(0.78f, [&](float t) {
        float env = 0.0f;
        for (float s : STARTS) {
            float u = t - s;
            if (u >= 0.0f && u < LEN) {
                env = std::min({1.0f, u / 0.004f, (LEN - u) / 0.006f});
            }
        }
        return lp.lowpass(sq.square(988.0f)) * env;
    });
}

Buffer whistle(Rng& rng) {
    // A two-part "fweet, fwee-oo" as someone whistles for attention.
    Curve pitch{{0.0f, 1250.0f}, {0.16f, 2250.0f}, {0.22f, 2250.0f}, {0.30f, 1500.0f}, {0.44f, 2600.0f},
                {0.58f, 2500.0f}, {0.78f, 1750.0f}};
    Curve amp{{0.0f, 0.0f},  {0.03f, 1.0f}, {0.17f, 1.0f}, {0.21f, 0.0f}, {0.29f, 0.0f},
              {0.33f, 1.0f}, {0.6f, 0.95f}, {0.78f, 0.0f}};
    Osc osc;
    Osc vib;
    Svf breath;
    return synth(0.8f, [&](float t) {
        float f = pitch.at(t) * (1.0f + 0.01f * vib.sine(6.5f));
        breath.set(f, 3.0f);
        float a = amp.at(t);
        return (osc.sine(f) + 0.25f * breath.bandpass(rng.bipolar())) * a;
    });
}

Buffer bearBought(Rng& rng) {
    Buffer out = makeBuffer(1.5f);
    // Ka-: the drawer's clack and rattle.
    CrunchSpec clack;
    clack.length = 0.1f;
    clack.density = 2500.0f;
    clack.lowHz = 1500.0f;
    clack.highHz = 5000.0f;
    clack.gain = 0.8f;
    addCrunch(out, rng, clack);
    mixInto(out, thump(0.08f, 400.0f, 180.0f, 0.01f, 0.02f), 0, 0.5f);
    // -ching: two bright bells, then the sparkle.
    addBell(out, 0.11f, 2093.0f, 0.6f, 0.55f);
    addBell(out, 0.115f, 2637.0f, 0.5f, 0.5f);
    addChime(out, 0.25f, midiToHz(96.0f), 0.2f, 0.4f);
    addSparkle(out, rng, 0.15f, 0.85f, 26, 3000.0f, 8000.0f, 0.1f);
    addReverb(out, 0.2f, 0.5f, 0.5f, 0.0f);
    fitTo(out, 1.5f, 0.5f);
    return out;
}

Buffer zentavo(Rng& rng) {
    Buffer out = makeBuffer(3.0f);
    // Zen - ta - vo: a rising hop, then a strummed C major that blooms.
    addMallet(out, 0.00f, 79.0f, 0.5f);
    addChime(out, 0.00f, midiToHz(79.0f), 0.2f, 0.3f);
    addMallet(out, 0.17f, 84.0f, 0.5f);
    addChime(out, 0.17f, midiToHz(84.0f), 0.2f, 0.3f);
    addMallet(out, 0.34f, 88.0f, 0.55f);
    addChime(out, 0.34f, midiToHz(88.0f), 0.25f, 0.35f);
    constexpr std::array<float, 5> CHORD = {72.0f, 76.0f, 79.0f, 84.0f, 91.0f};
    for (std::size_t k = 0; k < CHORD.size(); ++k) {
        float s = 0.62f + 0.035f * static_cast<float>(k);
        addBell(out, s, midiToHz(CHORD[k]), 0.3f, 0.9f);
        addMallet(out, s, CHORD[k] - 12.0f, 0.25f);
    }
    // A warm pad underneath the bloom, and a low C to give it weight.
    {
        constexpr std::array<float, 3> PAD = {60.0f, 64.0f, 67.0f};
        std::array<Osc, 6> osc;
        Svf lp;
        lp.set(1400.0f, 0.7f);
        std::size_t begin = samplesFor(0.6f);
        for (std::size_t i = begin; i < out.size(); ++i) {
            float t = static_cast<float>(i - begin) / SAMPLE_RATE;
            float env = adsr(t, 0.25f, 0.4f, 0.7f, 0.9f, 1.2f);
            float x = 0.0f;
            for (std::size_t k = 0; k < 6; ++k) {
                float detune = k % 2 == 0 ? 1.004f : 0.996f;
                x += osc[k].saw(midiToHz(PAD[k / 2]) * detune);
            }
            out[i] += 0.08f * lp.lowpass(x) * env;
        }
        mixInto(out, thump(1.6f, 90.0f, 65.4f, 0.05f, 0.5f), begin, 0.5f);
    }
    addSparkle(out, rng, 0.65f, 1.2f, 30, 3000.0f, 9000.0f, 0.07f);
    addReverb(out, 0.35f, 0.75f, 0.35f, 0.0f);
    // Let the tail settle well inside the clip.
    fitTo(out, 3.0f, 0.8f);
    return out;
}

}  // namespace

void addUiEffects(std::vector<SoundJob>& jobs) {
    jobs.push_back({sfxPath("btn_click"), [](Rng&) { return click(); }});
    jobs.push_back({sfxPath("btn_back"), [](Rng&) { return btnBack(); }});
    jobs.push_back({sfxPath("btn_open"), [](Rng&) {
                        Buffer b = blip(420.0f, 1150.0f, 0.16f);
                        mixInto(b, click(), 0, 0.3f);
                        return b;
                    }});
    jobs.push_back({sfxPath("btn_close"), [](Rng&) {
                        Buffer b = blip(1100.0f, 400.0f, 0.16f);
                        mixInto(b, click(), 0, 0.3f);
                        return b;
                    }});
    jobs.push_back({sfxPath("zentavo"), [](Rng& rng) { return zentavo(rng); }});
    jobs.push_back({sfxPath("highscore"), [](Rng& rng) { return highscore(rng); }});
    for (int i = 1; i <= 4; ++i) {
        jobs.push_back({sfxPath("coin_collect_" + std::to_string(i)), [i](Rng&) { return coin(i); }});
    }
    jobs.push_back({sfxPath("warning"), [](Rng&) { return warning(); }});
    jobs.push_back({sfxPath("whistle"), [](Rng& rng) { return whistle(rng); }});
    jobs.push_back({sfxPath("bear_bought"), [](Rng& rng) { return bearBought(rng); }});
}

}  // namespace sfxgen
